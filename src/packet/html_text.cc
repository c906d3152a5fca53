/*
 * Renders HTML as plain text in one pass. A tag is skipped whole, and block tags (per BreaksLine)
 * add a newline. Text inside script or style is dropped until its closing tag. Entities are
 * decoded by Entity, and CR, LF and tab collapse into a single blank.
 */
#include "packet/html_text.h"

#include <cctype>
#include <cstdlib>

#include "platform/unicode_text.h"

namespace {

std::string LowerName(std::string_view tag) {
  std::size_t at = 0;
  if (at < tag.size() && tag[at] == '/') ++at;
  std::string name;
  // The name stops at the first non-alphanumeric byte, so "br/" gives "br" and "/P class=x" gives
  // "p".
  while (at < tag.size() && std::isalnum(static_cast<unsigned char>(tag[at]))) {
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(tag[at++])));
  }
  return name;
}

bool BreaksLine(const std::string& name) {
  for (const char* breaking : {"br", "p", "div", "li", "tr", "h1", "h2", "h3", "h4", "h5", "h6", "blockquote", "hr"}) {
    if (name == breaking) return true;
  }
  return false;
}

// An entity at `at` ('&' ... ';'): its text, and the bytes it takes.
std::string Entity(std::string_view html, std::size_t at, std::size_t& length) {
  const std::size_t end = html.find(';', at);
  length = 1;
  // Without a ';' within 10 bytes, the '&' is kept literally with length 1, and the following
  // bytes are read as plain text.
  if (end == std::string_view::npos || end - at > 10) return "&";
  const std::string_view name = html.substr(at + 1, end - at - 1);
  length = end - at + 1;
  if (name == "amp") return "&";
  if (name == "lt") return "<";
  if (name == "gt") return ">";
  if (name == "quot") return "\"";
  if (name == "apos") return "'";
  if (name == "nbsp") return " ";
  if (!name.empty() && name[0] == '#') {
    const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
    const std::string digits(name.substr(hex ? 2 : 1));
    char* stop = nullptr;
    const unsigned long value = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
    // "&#x41;" gives "A", and "&#233;" gives its two-byte UTF-8 form. Zero, values above 0x10FFFF,
    // and stray characters after the digits keep the literal '&'.
    if (!digits.empty() && *stop == '\0' && value > 0 && value <= 0x10FFFF) return EncodeUtf8(static_cast<char32_t>(value));
  }
  length = 1;
  return "&";
}

}  // namespace

std::string HtmlToText(std::string_view html) {
  std::string text;
  std::string skipping;  // "script" or "style" while inside one
  for (std::size_t at = 0; at < html.size();) {
    const char c = html[at];
    if (c == '<') {
      const std::size_t end = html.find('>', at);
      // A '<' with no closing '>' ends the output there; the rest of the input is dropped.
      if (end == std::string_view::npos) break;
      const std::string_view tag = html.substr(at + 1, end - at - 1);
      const std::string name = LowerName(tag);
      if (!skipping.empty()) {
        if (tag.starts_with("/") && name == skipping) skipping.clear();
      } else if (name == "script" || name == "style") {
        // A self-closing <script/> has no contents, so skipping does not start.
        if (!tag.ends_with("/")) skipping = name;
      } else if (BreaksLine(name) && !text.empty() && text.back() != '\n') {
        text += '\n';
      }
      at = end + 1;
      continue;
    }
    if (!skipping.empty()) {
      ++at;
      continue;
    }
    if (c == '&') {
      std::size_t length = 1;
      text += Entity(html, at, length);
      at += length;
      continue;
    }
    if (c == '\r' || c == '\n' || c == '\t') {
      // Only the CR, LF and tab bytes are collapsed; ordinary spaces are copied as they stand.
      if (!text.empty() && text.back() != ' ' && text.back() != '\n') text += ' ';
    } else {
      text += c;
    }
    ++at;
  }
  return text;
}
