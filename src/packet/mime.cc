/*
 * Takes apart MIME bodies: Content-Type values split into a lower-case type and named parameters,
 * lenient quoted-printable and base64 decoding, and multipart bodies cut at boundary lines into
 * parts with their own headers. DecodeMime drives the multipart path through Collect, which walks
 * parts recursively into a Choice holding the first plain part, the first HTML part and every
 * other part by name and decoded size. Parts and bodies are string_views into the caller's body,
 * so that body must outlive the parsing; only decoded text is copied out.
 */
#include "packet/mime.h"

#include <algorithm>
#include <cctype>

#include "packet/html_text.h"

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

}  // namespace

// Everything before the first ';' (the whole value when there is none), trimmed and lowered: "
// Text/Plain ; charset=UTF-8" gives "text/plain".
std::string MimeType(std::string_view content_type) {
  return Lower(Trimmed(content_type.substr(0, content_type.find(';'))));
}

// Splits each piece after a ';' at its first '=', so a value may hold '=' itself: BOUNDARY="b1=x"
// matches "boundary" and gives b1=x. The first matching piece wins; no ';' at all gives empty.
std::string MimeParameter(std::string_view content_type, std::string_view name) {
  const std::string wanted = Lower(name);
  std::size_t at = content_type.find(';');
  while (at != std::string_view::npos) {
    const std::size_t next = content_type.find(';', at + 1);
    const std::string_view piece = content_type.substr(at + 1, next == std::string_view::npos ? next : next - at - 1);
    const std::size_t equals = piece.find('=');
    if (equals != std::string_view::npos && Lower(Trimmed(piece.substr(0, equals))) == wanted) {
      std::string_view value = Trimmed(piece.substr(equals + 1));
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      return std::string(value);
    }
    at = next;
  }
  return {};
}

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// The part's own headers ("Content-Type: ...") up to the empty line, and
// its body after it. Folded header lines go on with a blank.
struct Part {
  std::string content_type = "text/plain";
  std::string transfer_encoding;
  std::string disposition;
  std::string_view body;
};

// Returns the line at `at` without its line feed or a carriage return before it, and moves `at`
// past the line feed, or to the end when there is none.
std::string_view NextLine(std::string_view text, std::size_t& at) {
  const std::size_t end = text.find('\n', at);
  std::string_view line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
  at = end == std::string_view::npos ? text.size() : end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

Part ParsePart(std::string_view text) {
  Part part;
  std::size_t at = 0;
  std::string* last = nullptr;
  while (at < text.size()) {
    const std::string_view line = NextLine(text, at);
    // An empty or all-blank line ends the headers; stopping here also keeps line.front() below off
    // an empty line.
    if (Trimmed(line).empty()) break;
    // A continuation is appended, leading blank included, to the last kept header; those of
    // unknown headers are dropped because `last` is reset for them.
    if ((line.front() == ' ' || line.front() == '\t') && last != nullptr) {
      *last += std::string(line);
      continue;
    }
    const std::size_t colon = line.find(':');
    last = nullptr;
    if (colon == std::string_view::npos) continue;
    const std::string key = Lower(Trimmed(line.substr(0, colon)));
    const std::string value(Trimmed(line.substr(colon + 1)));
    if (key == "content-type") last = &(part.content_type = value);
    if (key == "content-transfer-encoding") last = &(part.transfer_encoding = value);
    if (key == "content-disposition") last = &(part.disposition = value);
  }
  part.body = text.substr(std::min(at, text.size()));
  return part;
}

// The parts between the boundary lines; none when the boundary never
// comes.
std::vector<std::string_view> SplitParts(std::string_view body, const std::string& boundary) {
  std::vector<std::string_view> parts;
  // A line counts as a boundary when it begins with the marker; the preamble before the first one
  // is never kept.
  const std::string marker = "--" + boundary;
  std::size_t start = std::string_view::npos;
  std::size_t at = 0;
  while (at < body.size()) {
    const std::size_t line_start = at;
    const std::string_view line = NextLine(body, at);
    if (!line.starts_with(marker)) continue;
    // Each boundary closes the part begun after the previous one, so a part keeps the line feed
    // before the boundary.
    if (start != std::string_view::npos) parts.push_back(body.substr(start, line_start - start));
    // The closing boundary (two more dashes) ends the split, dropping the epilogue.
    if (line.substr(marker.size()).starts_with("--")) return parts;
    start = at;
  }
  // Without a closing boundary the last part runs to the end of the body, unless it is empty.
  if (start != std::string_view::npos && start < body.size()) parts.push_back(body.substr(start));
  return parts;
}

std::string PartName(const Part& part) {
  std::string name = MimeParameter(part.disposition, "filename");
  if (name.empty()) name = MimeParameter(part.content_type, "name");
  return name.empty() ? MimeType(part.content_type) : name;
}

struct Choice {
  std::optional<MimeText> plain, html;
  std::vector<std::string> attachments;
};

void Collect(std::string_view body, const std::string& content_type, int depth, Choice& choice) {
  const std::string boundary = MimeParameter(content_type, "boundary");
  for (std::string_view raw : SplitParts(body, boundary)) {
    const Part part = ParsePart(raw);
    const std::string type = MimeType(part.content_type);
    const bool attached = Lower(part.disposition).starts_with("attachment");
    // Nesting is followed while depth is below 4; a deeper multipart falls to the last branch and
    // is listed by its type.
    if (type.starts_with("multipart/") && depth < 4) {
      Collect(part.body, part.content_type, depth + 1, choice);
    } else if (type == "text/plain" && !attached && !choice.plain) {
      choice.plain = MimeText{DecodeTransfer(part.body, part.transfer_encoding), part.content_type, {}};
    } else if (type == "text/html" && !attached && !choice.html) {
      choice.html = MimeText{HtmlToText(DecodeTransfer(part.body, part.transfer_encoding)), part.content_type, {}};
    } else {
      // The size listed is the decoded one, so a base64 part is listed by the bytes it decodes to.
      const std::size_t size = DecodeTransfer(part.body, part.transfer_encoding).size();
      choice.attachments.push_back(PartName(part) + " (" + std::to_string(size) + " bytes)");
    }
  }
}

}  // namespace

// Each valid escape turns three bytes into one and any other byte is copied, so the output is
// never longer than the input.
std::string DecodeQuotedPrintable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c != '=') {
      out += c;
      continue;
    }
    // A soft line break: '=' at the end of a line.
    if (at + 1 < text.size() && (text[at + 1] == '\n' || text[at + 1] == '\r')) {
      at += text[at + 1] == '\r' && at + 2 < text.size() && text[at + 2] == '\n' ? 2 : 1;
      continue;
    }
    // Both digits must exist and be hex; "=ZZ" or a trailing "=" copies the '=' and goes on with
    // the next byte.
    const int high = at + 2 < text.size() ? HexValue(text[at + 1]) : -1;
    const int low = at + 2 < text.size() ? HexValue(text[at + 2]) : -1;
    if (high < 0 || low < 0) {
      out += c;  // not an escape: kept as written
      continue;
    }
    out += static_cast<char>(high * 16 + low);
    at += 2;
  }
  return out;
}

// Packs six bits per alphabet character and emits a byte whenever eight are waiting: four
// characters give three bytes, three give two with two bits left over, which are dropped.
std::string DecodeBase64(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3 / 4);
  unsigned bits = 0;
  int count = 0;
  for (char c : text) {
    if (c == '=') break;
    const int value = Base64Value(c);
    if (value < 0) continue;  // line ends and garbage
    bits = (bits << 6) | static_cast<unsigned>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return out;
}

std::string DecodeTransfer(std::string_view text, std::string_view transfer_encoding) {
  // Matched trimmed and in any case; 7bit, 8bit, empty or unknown names return the text unchanged.
  const std::string encoding = Lower(Trimmed(transfer_encoding));
  if (encoding == "quoted-printable") return DecodeQuotedPrintable(text);
  if (encoding == "base64") return DecodeBase64(text);
  return std::string(text);
}

std::optional<MimeText> DecodeMime(std::string_view body, std::string_view content_type,
                                   std::string_view transfer_encoding) {
  const std::string type = MimeType(content_type);
  if (type.starts_with("multipart/")) {
    Choice choice;
    Collect(body, std::string(content_type), 0, choice);
    // The plain part wins over the HTML one; the shown part's own content_type goes with the text,
    // so its charset is used.
    std::optional<MimeText> shown = choice.plain ? choice.plain : choice.html;
    if (!shown && choice.attachments.empty()) return std::nullopt;  // the boundary never came
    if (!shown) shown = MimeText{};
    shown->attachments = std::move(choice.attachments);
    return shown;
  }
  const std::string encoding = Lower(Trimmed(transfer_encoding));
  // A single part neither encoded nor HTML gives nullopt, so the caller keeps the body as it is.
  if (encoding != "quoted-printable" && encoding != "base64" && type != "text/html") return std::nullopt;
  std::string text = DecodeTransfer(body, transfer_encoding);
  if (type == "text/html") text = HtmlToText(text);
  return MimeText{std::move(text), std::string(content_type), {}};
}
