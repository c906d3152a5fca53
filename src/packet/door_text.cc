/*
 * Text helpers shared by the door-file readers. They trim lines, split keys from values at ":" or
 * "=", read "[hex]" section headings, and cut values to a printable width.
 */
#include "packet/door_text.h"

#include <algorithm>

std::string_view TrimmedLine(std::string_view text) {
  // A line of nothing but blanks, tabs and CRs yields an empty view.
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool SplitKeyValue(std::string_view line, std::string_view& key, std::string_view& value) {
  // Whichever of ":" and "=" comes first wins, so "Key: a=b" has the value "a=b". ": x" returns
  // false because its key is empty.
  const std::size_t separator = line.find_first_of(":=");
  if (separator == std::string_view::npos) return false;
  key = TrimmedLine(line.substr(0, separator));
  value = TrimmedLine(line.substr(separator + 1));
  return !key.empty();
}

std::optional<std::uint32_t> SectionOffset(std::string_view line) {
  if (line.size() < 3 || line.front() != '[' || line.back() != ']') return std::nullopt;
  const std::string_view digits = line.substr(1, line.size() - 2);
  // Eight hex digits at most keep the offset within 32 bits. For example, "[1a80]" gives
  // 1*4096+10*256+8*16 = 6784.
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  std::uint32_t offset = 0;
  for (char c : digits) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    offset = offset * 16 + static_cast<std::uint32_t>(digit);
  }
  return offset;
}

std::string PrintableValue(std::string_view value, std::size_t width) {
  // The cut comes before the replacement, so width counts raw bytes. Bytes at 0x80 and above are
  // kept unchanged.
  std::string shown(value.substr(0, width));
  std::replace_if(
      shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; }, '?');
  return shown;
}
