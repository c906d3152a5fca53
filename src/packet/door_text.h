// The small text files a door writes beside its messages (DOOR.ID,
// HEADERS.DAT, VOTING.DAT): lines of "Key = value" or "Key: value", and
// in the last two sections headed "[<offset in hex>]" that belong to the
// message header at that offset of MESSAGES.DAT. The pieces their readers
// share: trimming, splitting, section headings, and values cut to a
// printable line. Pure functions of bytes; the readers of those files
// call them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// The text without blanks, tabs and carriage returns at either end.
std::string_view TrimmedLine(std::string_view text);

// "Key: value" (or "Key=value") split at the first separator, both parts
// trimmed; false when there is no separator or no key.
bool SplitKeyValue(std::string_view line, std::string_view& key, std::string_view& value);

// The offset of a "[hex]" section heading (at most 8 digits); nothing for
// any other line.
std::optional<std::uint32_t> SectionOffset(std::string_view line);

// At most `width` characters of the value, its control characters turned
// into "?", so that it shows as one line.
std::string PrintableValue(std::string_view value, std::size_t width);

// Calls take(line) for every line of the bytes, trimmed.
template <typename Take>
void ForEachLine(std::string_view bytes, Take take) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    take(TrimmedLine(bytes.substr(at, end - at)));
    at = end + 1;
  }
}

// The sections of a file keyed by header offsets: every line after a
// "[hex]" heading goes to take(record, line) for that offset's record (a
// heading met again adds to the same record); take returns false to skip
// the rest of the section. Lines before the first heading are skipped.
template <typename Record, typename Take>
std::map<std::uint32_t, Record> ParseOffsetSections(std::string_view bytes, Take take) {
  std::map<std::uint32_t, Record> records;
  Record* current = nullptr;
  ForEachLine(bytes, [&](std::string_view line) {
    if (const std::optional<std::uint32_t> offset = SectionOffset(line)) {
      current = &records[*offset];
    } else if (current != nullptr && !take(*current, line)) {
      current = nullptr;
    }
  });
  return records;
}
