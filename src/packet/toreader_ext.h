// TOREADER.EXT, the file a QWKE door sends the reader beside the packet:
// lines of a command word and its values. The ones this program acts on:
// "TWIT <name>" (a sender whose messages the user does not want to see),
// "KEYWORD <text>" (text whose messages the user wants pointed out) and
// "AREA <conference> <flags>" (what the board allows there; the flag "R"
// makes the conference read-only). "ALIAS <name>" is kept too; every other
// command is ignored. A plain reader of outside input, from bytes to
// values, with a fuzz target.
//
// What it makes of damaged input: lines end at CR or LF; a line counts
// only to kToReaderLineLimit characters; control characters in a value
// end it; at most kMaxToReaderEntries names, keywords and areas are kept;
// an AREA line without a conference number is skipped.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kToReaderLineLimit = 1024;
inline constexpr std::size_t kMaxToReaderEntries = 1000;
// Read from the file at most this much (an archive may unpack it huge).
inline constexpr std::size_t kToReaderFileLimit = 4 * 1024 * 1024;

struct ToReaderExt {
  std::string alias;
  std::vector<std::string> twits;
  std::vector<std::string> keywords;
  std::map<int, std::string> area_flags;  // by conference number
  bool operator==(const ToReaderExt&) const = default;
};

ToReaderExt ParseToReaderExt(std::string_view bytes);

// True when the board's flags for the conference say it takes no messages.
bool IsReadOnlyArea(const ToReaderExt& board, int conference);

// True when a sender's name (trimmed, letter case ignored) is on the twit
// list.
bool IsTwit(const ToReaderExt& board, std::string_view from);
