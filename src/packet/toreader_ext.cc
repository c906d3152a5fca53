/*
 * Splits the bytes into lines, takes each line's first word as a command compared without letter
 * case, and stores the values of four commands in a ToReaderExt. ParseToReaderExt is the only way
 * in; the two queries read its result. Values are cut at their first control character and trimmed
 * of blanks and tabs.
 */
#include "packet/toreader_ext.h"

#include <algorithm>
#include <cstdlib>

namespace {

// DEL counts too, and so does tab, which makes a tab inside a value end it.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Sizes must match first, since std::equal reads b for the length of a.
bool EqualFolded(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Upper(x) == Upper(y); });
}

// A value up to its first control character, blanks at either end cut.
std::string_view Value(std::string_view text) {
  // "vi\x01rus" gives "vi".
  const auto control = std::find_if(text.begin(), text.end(), IsControl);
  return Trimmed(text.substr(0, static_cast<std::size_t>(control - text.begin())));
}

void AddEntry(std::vector<std::string>& list, std::string_view value) {
  // Empty values are dropped, and entries past the cap are ignored without any sign.
  if (!value.empty() && list.size() < kMaxToReaderEntries) list.emplace_back(value);
}

void AddArea(ToReaderExt& board, std::string_view values) {
  const std::size_t blank = values.find_first_of(" \t");
  const std::string_view number = values.substr(0, blank);
  // One to five digits, so atoi's result always fits an int.
  if (number.empty() || number.size() > 5 || !std::all_of(number.begin(), number.end(), [](char c) {
        return c >= '0' && c <= '9';
      })) {
    return;
  }
  if (board.area_flags.size() >= kMaxToReaderEntries) return;
  const std::string_view flags = blank == std::string_view::npos ? std::string_view() : Value(values.substr(blank));
  // A later AREA line for the same conference replaces its flags.
  board.area_flags[std::atoi(std::string(number).c_str())] = std::string(flags);
}

void TakeLine(ToReaderExt& board, std::string_view line) {
  // The line is cut to the limit before trimming; a line with no blank, such as a bare "TWIT", is
  // skipped.
  line = Trimmed(line.substr(0, std::min(line.size(), kToReaderLineLimit)));
  const std::size_t blank = line.find_first_of(" \t");
  if (blank == std::string_view::npos) return;
  const std::string_view command = line.substr(0, blank);
  const std::string_view values = Trimmed(line.substr(blank));
  if (EqualFolded(command, "TWIT")) {
    AddEntry(board.twits, Value(values));
  } else if (EqualFolded(command, "KEYWORD")) {
    AddEntry(board.keywords, Value(values));
  } else if (EqualFolded(command, "AREA")) {
    AddArea(board, values);
  } else if (EqualFolded(command, "ALIAS")) {
    // Each ALIAS line replaces the last, so the final one counts.
    board.alias = std::string(Value(values));
  }
}

}  // namespace

ToReaderExt ParseToReaderExt(std::string_view bytes) {
  ToReaderExt board;
  while (!bytes.empty()) {
    // CR and LF are separate ends, so CRLF leaves an empty line between them, which TakeLine
    // drops.
    const std::size_t end = bytes.find_first_of("\r\n");
    TakeLine(board, bytes.substr(0, end));
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return board;
}

bool IsReadOnlyArea(const ToReaderExt& board, int conference) {
  const auto found = board.area_flags.find(conference);
  // The match is case-sensitive: an "R" anywhere in the flags counts, a lowercase "r" does not.
  return found != board.area_flags.end() && found->second.find('R') != std::string::npos;
}

bool IsTwit(const ToReaderExt& board, std::string_view from) {
  // Stored twits are already trimmed, so trimming `from` lets a blank-padded 25-byte name match.
  from = Trimmed(from);
  return std::any_of(board.twits.begin(), board.twits.end(),
                     [from](const std::string& twit) { return EqualFolded(twit, from); });
}
