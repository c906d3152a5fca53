#include "ui/value_rows.h"

#include <algorithm>

namespace {

constexpr std::string_view kCutMark = "...";

// Where the row that starts at `from` ends: after the last blank that
// fits, when that leaves the row at least half full; else at the full
// width.
std::size_t RowEnd(std::string_view value, std::size_t from, std::size_t width) {
  if (value.size() - from <= width) return value.size();
  const std::size_t blank = value.rfind(' ', from + width);
  return blank != std::string_view::npos && blank >= from + width / 2 ? blank + 1 : from + width;
}

std::string WithoutTrailingBlanks(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(0, last == std::string_view::npos ? 0 : last + 1));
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
    rows.push_back(WithoutTrailingBlanks(value.substr(from, end - from)));
    last_start = from;
    from = end;
  }
  if (rows.empty()) rows.emplace_back();
  if (from < value.size()) {
    // More than the rows hold: the last row is cut to make room for the mark.
    rows.back() = std::string(value.substr(last_start, room - kCutMark.size())) + std::string(kCutMark);
  }
  return rows;
}

std::vector<std::string> FilledValueRows(std::string_view value, int width, int rows) {
  std::vector<std::string> filled = ValueRows(value, width, rows);
  filled.resize(static_cast<std::size_t>(std::max(rows, 1)));
  for (std::string& row : filled) row.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
  return filled;
}
