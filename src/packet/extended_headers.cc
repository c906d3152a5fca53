#include "packet/extended_headers.h"

#include <algorithm>
#include <optional>

#include "packet/door_text.h"

namespace {

char Folded(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualFolded(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return Folded(x) == Folded(y);
         });
}

std::string Capped(std::string_view value) { return std::string(value.substr(0, kMaxExtendedValue)); }

// Takes one known key into the header; false for a key it does not know.
bool TakeValue(ExtendedHeader& header, std::string_view key, std::string_view value) {
  if (EqualFolded(key, "To")) {
    header.to = Capped(value);
  } else if (EqualFolded(key, "From")) {
    header.from = Capped(value);
  } else if (EqualFolded(key, "Subject")) {
    header.subject = Capped(value);
  } else if (EqualFolded(key, "Utf8")) {
    header.utf8 = EqualFolded(value, "true") || EqualFolded(value, "yes") || value == "1";
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::map<std::uint32_t, ExtendedHeader> ParseHeadersDat(std::string_view bytes) {
  // A heading that is not an offset ends the section: its lines are skipped.
  return ParseOffsetSections<ExtendedHeader>(bytes, [](ExtendedHeader& header, std::string_view line) {
    if (!line.empty() && line.front() == '[') return false;
    std::string_view key, value;
    if (SplitKeyValue(line, key, value)) TakeValue(header, key, value);
    return true;
  });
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
