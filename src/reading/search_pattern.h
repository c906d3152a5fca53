// A text to find, whatever its letter case: the user's search text folded
// once (see platform/case_folding), then found in decoded UTF-8 text (a
// message's lines, its header values) with the byte range of each match,
// for highlighting. For speed over a whole packet it also answers, from a
// message's raw bytes alone, whether the message may hold a match: each
// character of the text in any case, written as UTF-8 or as its code page
// 437 byte; a message whose bytes hold none cannot hold a match in its
// decoded text, which is then never built. Plain values; the search calls
// it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Search texts are cut to this many characters.
inline constexpr std::size_t kMaxSearchCharacters = 80;

struct TextMatch {
  std::size_t begin = 0;  // byte offsets in the UTF-8 text
  std::size_t end = 0;
  bool operator==(const TextMatch&) const = default;
};

class SearchPattern {
 public:
  // `text` in UTF-8 (a broken sequence counts as U+FFFD, which no decoded
  // text holds); blanks at either end do not count.
  explicit SearchPattern(std::string_view text);

  bool Empty() const { return folded_.empty(); }

  // The matches in UTF-8 text, left to right, not overlapping.
  std::vector<TextMatch> FindAll(std::string_view utf8) const;
  bool FoundIn(std::string_view utf8) const;

  // False only when raw message bytes, code page 437 or UTF-8, cannot hold
  // the text in any case.
  bool MayBeIn(std::string_view raw) const;

 private:
  bool RawMatchAt(std::string_view raw, std::size_t at, std::size_t character) const;

  std::u32string folded_;
  // For each character: the byte forms it may take in raw bytes.
  std::vector<std::vector<std::string>> raw_forms_;
  std::array<bool, 256> starts_{};  // first bytes of the first character's forms
};
