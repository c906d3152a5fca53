#include "ui/value_rows.h"

#include <algorithm>

#include "platform/trimming.h"
#include "platform/unicode_text.h"

namespace {

constexpr std::string_view kCutMark = "...";

// The cells of the character at `at` and its bytes; a byte that is no part
// of a UTF-8 character is one cell (code page 437 text).
struct Character {
  std::size_t size;
  std::size_t width;
};
Character CharacterAt(std::string_view value, std::size_t at) {
  if (static_cast<unsigned char>(value[at]) < 0x80) return {1, 1};
  std::size_t next = at;
  const std::optional<char32_t> c = DecodeUtf8(value, next);
  if (!c) return {1, 1};
  return {next - at, static_cast<std::size_t>(CharacterWidth(*c))};
}

// Where the text from `from` stops fitting `width` cells.
std::size_t FitEnd(std::string_view value, std::size_t from, std::size_t width) {
  std::size_t used = 0;
  std::size_t at = from;
  while (at < value.size()) {
    const Character c = CharacterAt(value, at);
    if (used + c.width > width) break;
    used += c.width;
    at += c.size;
  }
  return at;
}

// Where the row that starts at `from` ends: after the last blank that
// fits (or stands right after the row), when that leaves the row at least
// half full; else at the full width.
std::size_t RowEnd(std::string_view value, std::size_t from, std::size_t width) {
  const std::size_t fits = FitEnd(value, from, width);
  if (fits == value.size()) return fits;
  const std::size_t blank = value.rfind(' ', fits);
  const bool half_full = blank != std::string_view::npos && blank >= from &&
                         FitEnd(value, from, width / 2) <= blank;
  return half_full ? blank + 1 : std::max(fits, from + CharacterAt(value, from).size);
}

}  // namespace

std::vector<std::string> ValueRows(std::string_view value, int width, int most_rows) {
  const std::size_t room = static_cast<std::size_t>(std::max(width, static_cast<int>(kCutMark.size()) + 1));
  const std::size_t most = static_cast<std::size_t>(std::max(most_rows, 1));
  std::vector<std::string> rows;
  std::size_t from = 0;
  std::size_t last_start = 0;
  while (from < value.size() && rows.size() < most) {
    const std::size_t end = RowEnd(value, from, room);
    rows.push_back(TrimmedRight(std::string(value.substr(from, end - from))));
    last_start = from;
    from = end;
  }
  if (rows.empty()) rows.emplace_back();
  if (from < value.size()) {
    // More than the rows hold: the last row is cut to make room for the mark.
    const std::size_t cut = FitEnd(value, last_start, room - kCutMark.size());
    rows.back() = std::string(value.substr(last_start, cut - last_start)) + std::string(kCutMark);
  }
  return rows;
}

std::vector<std::string> FilledValueRows(std::string_view value, int width, int rows) {
  std::vector<std::string> filled = ValueRows(value, width, rows);
  filled.resize(static_cast<std::size_t>(std::max(rows, 1)));
  for (std::string& row : filled) row.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
  return filled;
}
