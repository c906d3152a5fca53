#include "packet/text_layout.h"

#include <algorithm>
#include <cctype>

#include "platform/unicode_text.h"
#include "ui/text_codes.h"

namespace {

bool IsQuoteLetter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The quote depth of a flowed line: its leading '>' characters.
std::size_t QuoteDepth(std::string_view line) {
  std::size_t depth = 0;
  while (depth < line.size() && line[depth] == '>') ++depth;
  return depth;
}

// A line ending in a blank is soft-broken, except the signature separator.
bool SoftBreak(std::string_view line) {
  const std::string_view text = line.substr(QuoteDepth(line));
  return !text.empty() && text.back() == ' ' && text != "-- " && text != " -- ";
}

// The text of a flowed line without its quote marks and the one blank a
// writer puts in front of text that starts with a blank or "From ".
std::string_view FlowedText(std::string_view line) {
  std::string_view text = line.substr(QuoteDepth(line));
  if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

bool IsPrintableAscii(char c) { return c >= 0x20 && c < 0x7F; }

// One character of UTF-8 text at `at`, or a colour code taking no cells
// (with `codes`): its bytes and its cells.
struct Character {
  std::size_t size;
  int width;
};
Character CharacterAt(std::string_view text, std::size_t at, bool codes) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (codes && (byte == kEscapeByte || byte == kCtrlAByte)) {
    if (const std::size_t size = TextCodeAt(text, at); size > 0) return {size, 0};
  }
  if (byte < 0x80) return {1, 1};
  std::size_t next = at;
  const char32_t c = DecodeUtf8(text, next).value_or(kReplacementCharacter);
  return {next - at, CharacterWidth(c)};
}

void AddRow(std::vector<std::string>& rows, std::string_view lead, std::string_view text) {
  std::string& row = rows.emplace_back();
  row.reserve(lead.size() + text.size());
  row.append(lead).append(text);
}

}  // namespace

std::vector<std::string> ReflowFlowed(const std::vector<std::string>& lines) {
  std::vector<std::string> joined;
  bool open = false;  // the last joined line goes on with the next
  std::size_t open_depth = 0;
  for (const std::string& line : lines) {
    const std::size_t depth = QuoteDepth(line);
    if (open && depth == open_depth) {
      joined.back() += FlowedText(line);
    } else {
      std::string start(depth, '>');
      if (depth > 0) start += ' ';
      joined.push_back(start + std::string(FlowedText(line)));
    }
    open = SoftBreak(line);
    open_depth = depth;
  }
  return joined;
}

std::string ExpandTabs(std::string_view line, bool codes_take_no_cells) {
  if (line.find('\t') == std::string_view::npos) return std::string(line);
  std::string out;
  int column = 0;
  for (std::size_t at = 0; at < line.size();) {
    if (line[at] == '\t') {
      const int stop = (column / kTabWidth + 1) * kTabWidth;
      out.append(static_cast<std::size_t>(stop - column), ' ');
      column = stop;
      ++at;
      continue;
    }
    if (IsPrintableAscii(line[at])) {
      out += line[at++];
      ++column;
      continue;
    }
    const Character c = CharacterAt(line, at, codes_take_no_cells);
    out.append(line.substr(at, c.size));
    column += c.width;
    at += c.size;
  }
  return out;
}

std::string_view QuotePrefixOf(std::string_view line) {
  std::size_t at = 0;
  if (at < line.size() && line[at] == ' ') ++at;
  const std::size_t letters = at;
  while (at < line.size() && at - letters < 3 && IsQuoteLetter(line[at])) ++at;
  if (at >= line.size() || line[at] != '>') return {};
  while (at < line.size() && line[at] == '>') ++at;
  if (at < line.size() && line[at] == ' ') ++at;
  return line.substr(0, at);
}

void WrapLine(std::string_view line, int width, std::vector<std::string>& rows, bool codes_take_no_cells) {
  width = std::max(width, 1);
  // Continuation rows of a quoted line begin with its prefix, when that
  // leaves room for text.
  const std::string_view prefix = QuotePrefixOf(line);
  const bool repeat_prefix = !prefix.empty() && static_cast<int>(prefix.size()) * 2 <= width;
  std::string_view rest = line;
  bool first = true;
  for (;;) {
    std::string_view lead = first || !repeat_prefix ? std::string_view() : prefix;
    // A character too wide for the room after the prefix takes a row alone.
    if (!lead.empty() && CharacterAt(rest, 0, codes_take_no_cells).width > width - static_cast<int>(lead.size())) {
      lead = {};
    }
    const int room = width - static_cast<int>(lead.size());
    // How much of the rest fits, and the last blank inside that.
    std::size_t fits = 0;
    std::size_t blank = std::string_view::npos;
    int used = 0;
    while (fits < rest.size()) {
      if (IsPrintableAscii(rest[fits])) {  // the common case: one byte, one cell, no code
        if (used + 1 > room) break;
        if (rest[fits] == ' ') blank = fits;
        ++used;
        ++fits;
        continue;
      }
      const Character c = CharacterAt(rest, fits, codes_take_no_cells);
      if (used + c.width > room) break;
      if (rest[fits] == ' ') blank = fits;
      used += c.width;
      fits += c.size;
    }
    if (fits == rest.size()) {
      AddRow(rows, lead, rest);
      return;
    }
    // A blank right after the row's text is as good a place to break.
    if (rest[fits] == ' ') blank = fits;
    std::size_t end = fits;
    if (blank != std::string_view::npos && blank > 0) end = blank;
    if (end == 0) end = CharacterAt(rest, 0, codes_take_no_cells).size;  // a character wider than the row
    std::string_view row = rest.substr(0, end);
    while (!row.empty() && row.back() == ' ' && end != fits) row.remove_suffix(1);
    AddRow(rows, lead, row);
    rest.remove_prefix(end);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (rest.empty()) return;
    first = false;
  }
}

LaidOutText LayOutMessage(const MessageContent& content, const LayoutOptions& options) {
  std::vector<std::string> reflowed;
  if (content.flowed) reflowed = ReflowFlowed(content.lines);
  const std::vector<std::string>& lines = content.flowed ? reflowed : content.lines;
  const bool colours = options.codes == TextCodes::kColours;
  LaidOutText text;
  text.rows.reserve(lines.size());
  std::uint8_t attribute = options.normal;  // colours carry on from line to line
  auto lay_out = [&](const std::string& line) {
    const std::size_t first_row = text.rows.size();
    const bool plain = !MayHoldTextCodes(line);
    if (plain || options.codes == TextCodes::kShown) {
      if (line.find('\t') == std::string::npos) {
        WrapLine(line, options.width, text.rows);
      } else {
        WrapLine(ExpandTabs(line), options.width, text.rows);
      }
    } else if (colours) {
      WrapLine(ExpandTabs(line, true), options.width, text.rows, true);
    } else {
      WrapLine(ExpandTabs(WithoutTextCodes(line)), options.width, text.rows);
    }
    if (!colours) return;
    for (std::size_t row = first_row; row < text.rows.size(); ++row) {
      text.row_attributes.push_back(attribute);
      if (!plain) attribute = AttributeAfter(text.rows[row], attribute, options.normal);
    }
  };
  if (options.kludges) std::for_each(content.head_kludges.begin(), content.head_kludges.end(), lay_out);
  std::for_each(lines.begin(), lines.end(), lay_out);
  if (options.kludges) std::for_each(content.tail_kludges.begin(), content.tail_kludges.end(), lay_out);
  return text;
}

std::vector<std::string> LayOutMessage(const MessageContent& content, int width, bool kludges) {
  return LayOutMessage(content, LayoutOptions{.width = width, .kludges = kludges}).rows;
}
