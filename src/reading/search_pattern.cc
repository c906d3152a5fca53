/*
 * Finds a search text in message text regardless of letter case. The constructor trims blanks from
 * both ends of the text, cuts it to kMaxSearchCharacters, folds each character and records every
 * byte form that character may take in a raw message. FindAll decodes and folds the text, then
 * scans it for the folded pattern. MayBeIn works on the raw bytes alone: the starts_ table picks
 * out candidate positions and RawMatchAt checks each one by trying the forms of each character in
 * turn.
 */
#include "reading/search_pattern.h"

#include <algorithm>

#include "platform/case_folding.h"
#include "platform/cp437.h"
#include "platform/unicode_text.h"

namespace {

bool IsBlank(char32_t c) { return c == U' ' || c == U'\t'; }

// The byte forms of a folded character: the UTF-8 of each case variant,
// and each code page 437 byte a message shows as one of them (a tab stays
// a tab in a message).
std::vector<std::string> RawForms(char32_t folded) {
  std::vector<std::string> forms;
  const std::u32string variants = CaseVariants(folded);
  for (char32_t variant : variants) forms.push_back(EncodeUtf8(variant));
  // Byte 0 is skipped, so a NUL byte never counts as any character.
  for (int byte = 1; byte < 256; ++byte) {
    // Every byte other than a tab is matched by the glyph code page 437 shows for it.
    const char32_t shown = byte == '\t' ? U'\t' : Cp437ToUnicode(static_cast<std::uint8_t>(byte));
    if (FoldCase(shown) != folded) continue;
    const std::string form(1, static_cast<char>(byte));
    // Printable ASCII bytes are the same in UTF-8 and code page 437. For 'a', the variants give
    // "a" and "A", and bytes 0x61 and 0x41 would add them again, so duplicates are skipped.
    if (std::find(forms.begin(), forms.end(), form) == forms.end()) forms.push_back(form);
  }
  return forms;
}

}  // namespace

SearchPattern::SearchPattern(std::string_view text) {
  std::u32string characters = DecodeUtf8Text(text);
  while (!characters.empty() && IsBlank(characters.back())) characters.pop_back();
  const auto first = std::find_if_not(characters.begin(), characters.end(), IsBlank);
  characters.erase(characters.begin(), first);
  // The cut is made after trimming, so leading blanks never use up the 80-character allowance.
  if (characters.size() > kMaxSearchCharacters) characters.resize(kMaxSearchCharacters);
  for (char32_t c : characters) {
    folded_.push_back(FoldCase(c));
    raw_forms_.push_back(RawForms(folded_.back()));
  }
  if (!raw_forms_.empty()) {
    // Only the first byte of each form of the first character is marked, which lets MayBeIn skip
    // most positions with a single table lookup.
    for (const std::string& form : raw_forms_[0]) starts_[static_cast<std::uint8_t>(form[0])] = true;
  }
}

std::vector<TextMatch> SearchPattern::FindAll(std::string_view utf8) const {
  std::vector<TextMatch> matches;
  if (Empty()) return matches;
  // The folded characters of the text with the byte offset each starts at.
  std::u32string characters;
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < utf8.size();) {
    starts.push_back(at);
    const std::optional<char32_t> c = DecodeUtf8(utf8, at);
    characters.push_back(c ? FoldCase(*c) : kReplacementCharacter);
  }
  // An end offset is added after the last character so a match that ends the text still has an
  // end. For text "ab" and pattern "b", starts are {0,1,2} and the match is {1,2}.
  starts.push_back(utf8.size());
  for (std::size_t i = 0; i + folded_.size() <= characters.size();) {
    if (std::equal(folded_.begin(), folded_.end(), characters.begin() + static_cast<std::ptrdiff_t>(i))) {
      matches.push_back({starts[i], starts[i + folded_.size()]});
      // Moves past the whole match so matches never overlap. In "aaa", "aa" matches once at {0,2};
      // then i is 2 and 2+2 > 3 ends the scan.
      i += folded_.size();
    } else {
      ++i;
    }
  }
  return matches;
}

bool SearchPattern::FoundIn(std::string_view utf8) const { return !FindAll(utf8).empty(); }

bool SearchPattern::RawMatchAt(std::string_view raw, std::size_t at, std::size_t character) const {
  if (character == raw_forms_.size()) return true;
  for (const std::string& form : raw_forms_[character]) {
    // The forms differ in length (one code page byte or several UTF-8 bytes), so each one is tried
    // and the remaining characters are matched from where that form ends, backtracking if they
    // fail.
    if (raw.substr(at, form.size()) == form && RawMatchAt(raw, at + form.size(), character + 1)) return true;
  }
  return false;
}

bool SearchPattern::MayBeIn(std::string_view raw) const {
  // An empty pattern reports no possible match, just as FindAll returns no matches for it.
  if (Empty()) return false;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(raw.data());
  for (std::size_t at = 0; at < raw.size(); ++at) {
    if (starts_[bytes[at]] && RawMatchAt(raw, at, 0)) return true;
  }
  return false;
}
