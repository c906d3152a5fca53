#include "packet/message_content.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>

#include "packet/mime.h"
#include "packet/text_charset.h"
#include "platform/cp437.h"
#include "platform/unicode_text.h"
#include "ui/text_codes.h"

namespace {

constexpr char kQwkLineEnd = '\xE3';
constexpr char kTab = '\t';

// The control byte at `at` of a line, as the text keeps it: a tab, an
// escape and a Ctrl-A that opens a code stay themselves (the layout
// expands the one and colours or shows the others); every other control
// byte becomes the glyph the PC screen shows for it.
void AppendControl(std::string& out, std::string_view line, std::size_t at) {
  const auto byte = static_cast<std::uint8_t>(line[at]);
  if (line[at] == kTab || line[at] == kEscapeByte || OpensCtrlACode(line, at)) {
    out += line[at];
  } else {
    AppendUtf8(out, Cp437ToUnicode(byte));
  }
}

// The first E3h between at and end that starts no UTF-8 character, or end.
std::size_t StrayLineEnd(std::string_view text, std::size_t at, std::size_t end) {
  for (std::size_t e3 = text.find(kQwkLineEnd, at); e3 < end; e3 = text.find(kQwkLineEnd, e3 + 1)) {
    std::size_t next = e3;
    if (!DecodeUtf8(text.substr(0, end), next)) return e3;
  }
  return end;
}

bool IsPrintableAscii(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// A line of a UTF-8 body: valid sequences as themselves, control
// characters and stray bytes as their PC glyphs.
std::string Utf8Line(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (std::size_t at = 0; at < line.size();) {
    const auto byte = static_cast<std::uint8_t>(line[at]);
    if (byte >= 0x20 && byte < 0x7F) {  // the common case, taken as it is
      out += line[at++];
      continue;
    }
    const std::size_t start = at;
    const std::optional<char32_t> code_point = DecodeUtf8(line, at);
    const bool control = code_point && (*code_point < 0x20 || *code_point == 0x7F);
    if (!code_point || control) {
      at = start + 1;
      AppendControl(out, line, start);
    } else if (*code_point >= 0x80 && *code_point < 0xA0) {
      out += '?';  // C1 controls have no glyph and must never reach the terminal
    } else {
      out.append(line.substr(start, at - start));
    }
  }
  return out;
}

// A line cut at a zero byte, where a C string would end.
std::string RawLine(std::string_view line) { return std::string(line.substr(0, line.find('\0'))); }

// The body without the blank (or zero) fill of its last 128-byte block.
std::string_view WithoutBlockFill(std::string_view body) {
  const std::size_t last = body.find_last_not_of(std::string_view(" \0", 2));
  return last == std::string_view::npos ? std::string_view() : body.substr(0, last + 1);
}

std::string Lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// "@MSGID: ..." and the like: '@', a word of capitals, digits and '-',
// and a colon.
bool IsAtKludge(std::string_view line) {
  if (line.size() < 3 || line[0] != '@') return false;
  std::size_t at = 1;
  while (at < line.size() && (std::isupper(static_cast<unsigned char>(line[at])) ||
                              std::isdigit(static_cast<unsigned char>(line[at])) || line[at] == '-')) {
    ++at;
  }
  return at > 1 && at < line.size() && line[at] == ':';
}

// Ctrl-A and a kludge's name ("MSGID:", "PATH:", "Via "); a Ctrl-A colour
// code (one letter) that opens a line is no kludge.
bool IsCtrlAKludge(std::string_view line) {
  if (line.size() < 4 || line[0] != kCtrlAByte) return false;
  if (line.substr(1).starts_with("Via ")) return true;
  std::size_t at = 1;
  while (at < line.size() && (std::isupper(static_cast<unsigned char>(line[at])) ||
                              std::isdigit(static_cast<unsigned char>(line[at])) || line[at] == '-' ||
                              line[at] == '_')) {
    ++at;
  }
  return at > 2 && at < line.size() && line[at] == ':';
}

// The lines of a body, kludges apart: at its start any run of "@WORD:",
// "AREA:" and Ctrl-A lines; at its end "SEEN-BY:" and Ctrl-A lines.
class KludgeSorter {
 public:
  explicit KludgeSorter(MessageContent& content) : content_(content) {}

  // True when the raw line is a kludge (and was taken).
  bool Take(std::string_view raw) {
    const bool at_start = content_.lines.empty();
    const bool head = at_start && (IsAtKludge(raw) || raw.starts_with("AREA:"));
    if (!head && !IsCtrlAKludge(raw)) return false;
    std::string_view text = IsCtrlAKludge(raw) ? raw.substr(1) : raw;
    NoteValue(text);
    (at_start ? content_.head_kludges : content_.tail_kludges).push_back(Cp437LineToUtf8(text));
    return true;
  }

  // Moves the "SEEN-BY:" lines at the end of the text to the kludges that
  // close it.
  void Finish() {
    std::vector<std::string> closing;
    while (!content_.lines.empty() && content_.lines.back().starts_with("SEEN-BY:")) {
      closing.push_back(std::move(content_.lines.back()));
      content_.lines.pop_back();
    }
    content_.tail_kludges.insert(content_.tail_kludges.begin(), closing.rbegin(), closing.rend());
  }

 private:
  void NoteValue(std::string_view text) {
    if (text.starts_with("@")) text.remove_prefix(1);
    for (auto [key, value] : {std::pair{std::string_view("MSGID:"), &content_.message_id},
                              std::pair{std::string_view("REPLY:"), &content_.reply_id}}) {
      if (text.starts_with(key) && value->empty()) {
        std::string_view rest = text.substr(key.size());
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
        *value = Cp437LineToUtf8(rest);
      }
    }
  }

  MessageContent& content_;
};

}  // namespace

TextCharset FieldCharset(const MessageContent& content) {
  if (content.charset == "UTF-8") return TextCharset{CharsetKind::kUtf8, "UTF-8"};
  if (!content.charset_named) return TextCharset{};
  return CharsetNamed(content.charset);
}

std::string Cp437LineToUtf8(std::string_view line) {
  std::string out;
  out.reserve(line.size() + line.size() / 2);
  for (std::size_t at = 0; at < line.size(); ++at) {
    const auto byte = static_cast<std::uint8_t>(line[at]);
    if (byte >= 0x20 && byte < 0x7F) {
      out += line[at];
    } else if (byte < 0x20 || byte == 0x7F) {
      AppendControl(out, line, at);
    } else {
      AppendUtf8(out, Cp437ToUnicode(byte));
    }
  }
  return out;
}

MessageContent DecodeMessageContent(std::string_view body, const ExtendedHeader& traits, const MacroExpander& expand) {
  MessageContent content;
  std::string_view text = WithoutBlockFill(body);
  // A message from an e-mail gateway: its text part, decoded, stands for
  // the body; the part's own Content-Type names its set and format.
  ExtendedHeader said = traits;
  std::optional<MimeText> mime = DecodeMime(text, traits.content_type, traits.transfer_encoding);
  if (mime) {
    text = mime->text;
    said.content_type = mime->content_type;
    if (!MimeParameter(mime->content_type, "charset").empty()) said.utf8 = false;
  }
  content.flowed = said.flowed || Lowered(MimeParameter(said.content_type, "format")) == "flowed";
  TextCharset charset = DeclaredCharset(said, text);
  content.charset_named = charset.kind != CharsetKind::kUnnamed;
  if (charset.kind == CharsetKind::kUnnamed) {
    charset = LooksLikeUtf8(text) ? TextCharset{CharsetKind::kUtf8, "UTF-8"} : TextCharset{CharsetKind::kCp437, "CP437"};
  }
  content.charset = charset.name;
  const CharsetConverter converter(charset.kind == CharsetKind::kOther ? charset.name : "UTF-8");
  // A code page 437 body ends its lines in E3h unless it has none; in other
  // sets E3h is a letter, so line feeds count wherever there are any.
  const bool has_e3 = text.find(kQwkLineEnd) != std::string_view::npos;
  const bool line_feeds = mime || charset.kind == CharsetKind::kUtf8 || !has_e3 ||
                          (charset.kind == CharsetKind::kOther && text.find('\n') != std::string_view::npos);
  const char line_end = line_feeds ? '\n' : kQwkLineEnd;
  KludgeSorter kludges(content);
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(line_end, at);
    if (end == std::string_view::npos) end = text.size();
    // In UTF-8 an E3h that starts no character is still the QWK line end.
    if (charset.kind == CharsetKind::kUtf8 && has_e3) end = std::min(end, StrayLineEnd(text, at, end));
    std::string_view piece = text.substr(at, end - at);
    if (line_feeds && !piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    at = end + 1;
    if (kludges.Take(piece)) continue;
    std::string line = RawLine(piece);
    if (expand && std::count(line.begin(), line.end(), '@') >= 2) expand(line);
    switch (charset.kind) {
      case CharsetKind::kUtf8:
        content.lines.push_back(IsPrintableAscii(line) ? std::move(line) : Utf8Line(line));
        break;
      case CharsetKind::kOther:
        content.lines.push_back(Utf8Line(converter.ToUtf8(line)));
        break;
      default:
        content.lines.push_back(Cp437LineToUtf8(line));
        break;
    }
  }
  kludges.Finish();
  // The parts not shown are named, never dumped.
  if (mime) {
    for (const std::string& attachment : mime->attachments) {
      content.lines.push_back("[Attachment: " + Utf8Line(attachment) + "]");
    }
  }
  return content;
}
