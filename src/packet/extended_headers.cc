#include "packet/extended_headers.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "packet/door_text.h"

namespace {

char Folded(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualFolded(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return Folded(x) == Folded(y);
         });
}

std::string Capped(std::string_view value) { return std::string(value.substr(0, kMaxExtendedValue)); }

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; }

// A message identifier is taken whole or not at all.
std::string WholeIdentifier(std::string_view value) {
  if (value.size() > kMaxMessageId || std::any_of(value.begin(), value.end(), IsControl)) return "";
  return std::string(value);
}

// Takes one known key into the header; false for a key it does not know.
bool TakeValue(ExtendedHeader& header, std::string_view key, std::string_view value) {
  if (EqualFolded(key, "To")) {
    header.to = Capped(value);
  } else if (EqualFolded(key, "From")) {
    header.from = Capped(value);
  } else if (EqualFolded(key, "Subject")) {
    header.subject = Capped(value);
  } else if (EqualFolded(key, "Format")) {
    header.flowed = EqualFolded(value, "flowed");
  } else if (EqualFolded(key, "Content-Type")) {
    header.content_type = Capped(value);
  } else if (EqualFolded(key, "Content-Transfer-Encoding")) {
    header.transfer_encoding = Capped(value);
  } else if (EqualFolded(key, "X-FTN-CHRS") || EqualFolded(key, "X-FTN-CHARSET")) {
    header.ftn_charset = Capped(value);
  } else if (EqualFolded(key, "Message-ID")) {
    header.message_id = WholeIdentifier(value);
  } else if (EqualFolded(key, "In-Reply-To")) {
    header.in_reply_to = WholeIdentifier(value);
  } else if (EqualFolded(key, "References")) {
    header.references = std::string(value.substr(value.size() - std::min(value.size(), kMaxReferences)));
  } else if (EqualFolded(key, "Utf8")) {
    header.utf8 = EqualFolded(value, "true") || EqualFolded(value, "yes") || value == "1";
  } else {
    return false;
  }
  return true;
}

// The message file's blocks: a header starts on one, never in the first.
constexpr std::uint32_t kMessageBlock = 128;

// What a value or a section costs against the budget: its bytes, and a
// fixed share for the map's own node.
constexpr std::size_t kSectionCost = 128;

// HEADERS.DAT line by line: a section heading starts the header it names
// when that offset can be a message header's (a heading that is not an
// offset ends the section: its lines are skipped); a key line fills it
// while the budget lasts.
class HeadersDatParser {
 public:
  explicit HeadersDatParser(const HeadersDatLimits& limits) : limits_(limits) {}

  void Line(std::string_view raw) {
    const std::string_view line = TrimmedLine(raw);
    if (!line.empty() && line.front() == '[') {
      current_ = nullptr;
      const std::optional<std::uint32_t> offset = SectionOffset(line);
      if (!offset || !MayHoldAHeader(*offset)) return;
      auto found = headers_.find(*offset);
      if (found == headers_.end()) {
        if (!Charge(kSectionCost)) return;
        found = headers_.emplace(*offset, ExtendedHeader{}).first;
      }
      current_ = &found->second;
      return;
    }
    std::string_view key, value;
    if (current_ == nullptr || !SplitKeyValue(line, key, value)) return;
    if (Charge(std::min(value.size(), kMaxExtendedValue))) TakeValue(*current_, key, value);
  }

  std::map<std::uint32_t, ExtendedHeader> Take() { return std::move(headers_); }

 private:
  bool MayHoldAHeader(std::uint32_t offset) const {
    if (limits_.message_file_size == kAnyMessageFileSize) return true;
    return offset % kMessageBlock == 0 && offset >= kMessageBlock &&
           std::uint64_t{offset} + kMessageBlock <= limits_.message_file_size;
  }

  bool Charge(std::size_t cost) {
    if (cost > limits_.budget - used_) return false;
    used_ += cost;
    return true;
  }

  const HeadersDatLimits limits_;
  std::map<std::uint32_t, ExtendedHeader> headers_;
  ExtendedHeader* current_ = nullptr;
  std::size_t used_ = 0;
};

}  // namespace

std::map<std::uint32_t, ExtendedHeader> ParseHeadersDat(std::string_view bytes, const HeadersDatLimits& limits) {
  HeadersDatParser parser(limits);
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    parser.Line(bytes.substr(at, std::min(end - at, kHeadersDatLineLimit)));
    at = end + 1;
  }
  return parser.Take();
}

std::map<std::uint32_t, ExtendedHeader> ReadHeadersDat(std::istream& in, const HeadersDatLimits& limits) {
  HeadersDatParser parser(limits);
  std::string line;
  std::streambuf* source = in.rdbuf();
  if (source == nullptr) return parser.Take();
  bool any = false;
  for (int c = source->sbumpc(); c != std::char_traits<char>::eof(); c = source->sbumpc()) {
    any = true;
    if (c == '\n') {
      parser.Line(line);
      line.clear();
      any = false;
    } else if (line.size() < kHeadersDatLineLimit) {
      line += static_cast<char>(c);
    }
  }
  if (any) parser.Line(line);
  return parser.Take();
}

namespace {

// One value as one line: control characters as "?", the blanks at either
// end gone (the reader trims them), cut to the reader's limit.
std::string OneLineValue(std::string_view value) {
  std::string line(TrimmedLine(value.substr(0, kMaxExtendedValue)));
  std::replace_if(line.begin(), line.end(), IsControl, '?');
  return std::string(TrimmedLine(line));
}

void AppendValue(std::string& text, const char* key, const std::string& value) {
  if (!value.empty()) text += std::string(key) + ": " + value + "\r\n";
}

}  // namespace

std::string HeadersDatText(const std::map<std::uint32_t, ExtendedHeader>& headers) {
  std::string text;
  for (const auto& [offset, header] : headers) {
    char heading[16];
    std::snprintf(heading, sizeof heading, "[%x]\r\n", offset);
    text += heading;
    AppendValue(text, "To", OneLineValue(header.to));
    AppendValue(text, "From", OneLineValue(header.from));
    AppendValue(text, "Subject", OneLineValue(header.subject));
    AppendValue(text, "Message-ID", WholeIdentifier(TrimmedLine(header.message_id)));
    AppendValue(text, "In-Reply-To", WholeIdentifier(TrimmedLine(header.in_reply_to)));
    if (header.utf8) AppendValue(text, "Utf8", "true");
  }
  return text;
}

std::size_t ParseQwkeKludges(std::string_view text, ExtendedHeader& header) {
  std::size_t at = 0;
  std::size_t consumed = 0;
  bool any = false;
  while (at < text.size()) {
    std::size_t end = text.find_first_of("\xE3\n", at);
    if (end == std::string_view::npos) break;  // a kludge line always ends
    const std::string_view line = text.substr(at, end - at);
    if (any && TrimmedLine(line).empty()) return end + 1;  // the empty line after them
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) break;
    const std::string_view key = line.substr(0, colon);
    if (!EqualFolded(key, "To") && !EqualFolded(key, "From") && !EqualFolded(key, "Subject")) break;
    const std::string_view value = TrimmedLine(line.substr(colon + 1));
    if (!value.empty()) TakeValue(header, key, value);
    any = true;
    at = end + 1;
    consumed = at;
  }
  return consumed;
}

bool ExtendedValueFits(std::string_view value, std::string_view field) {
  if (value.empty()) return true;  // nothing given for this field
  std::string_view trimmed = field;
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
  if (value.size() < trimmed.size()) return false;
  return EqualFolded(value.substr(0, trimmed.size()), trimmed);
}
