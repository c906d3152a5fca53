/*
 * UTF-8 decoding, encoding and measuring for text shown in terminal cells. DecodeUtf8 is the
 * single decoder: it moves a byte position forward and gives nullopt for a bad sequence, which the
 * whole-text functions turn into kReplacementCharacter or into a failure. CharacterWidth sorts a
 * code point into zero, one or two cells through two sorted range tables, and TextWidth and
 * FitToCells sum it over decoded text.
 */
#include "platform/unicode_text.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

// Both ends of a range are inclusive.
struct Range {
  char32_t first, last;
};

// Marks that combine with the character before them (the common blocks).
constexpr Range kCombining[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2}, {0x05C4, 0x05C5},
    {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670}, {0x06D6, 0x06DC}, {0x06DF, 0x06E4},
    {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0900, 0x0902}, {0x093A, 0x093A}, {0x093C, 0x093C}, {0x0941, 0x0948},
    {0x094D, 0x094D}, {0x0951, 0x0957}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF},
    {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x2064}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xE0100, 0xE01EF},
};

// East Asian wide and full-width characters.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},
    {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},
    {0x2693, 0x2693},   {0x26A1, 0x26A1},   {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},
    {0x26CE, 0x26CE},   {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},
    {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
    {0x27B0, 0x27B0},   {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},
    {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},
    {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4}, {0x17000, 0x18CFF}, {0x1B000, 0x1B2FF},
    {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F251},
    {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F7E0, 0x1F7EB}, {0x1F90C, 0x1F9FF}, {0x1FA70, 0x1FAFF},
    {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

// The tables must stay sorted ascending and without overlaps: upper_bound finds the first range
// starting after the code point, and only the range before it can hold it. Example: 0x05C0 finds
// {0x05C1, 0x05C2}, the range before is {0x05BF, 0x05BF}, and 0x05C0 is past its last, so false.
template <std::size_t N>
bool InRanges(const Range (&ranges)[N], char32_t code_point) {
  const Range* found = std::upper_bound(std::begin(ranges), std::end(ranges), code_point,
                                        [](char32_t value, const Range& range) { return value < range.first; });
  return found != std::begin(ranges) && code_point <= std::prev(found)->last;
}

}  // namespace

// Gives 0 for continuation bytes (0x80 to 0xBF) and for 0xC0, 0xC1 and 0xF5 upward.
std::size_t Utf8SequenceLength(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool IsUtf8Continuation(char byte) { return (static_cast<std::uint8_t>(byte) & 0xC0) == 0x80; }

// at must be below text.size(), as the first byte is read unchecked. Every return moves at forward
// by at least one byte, so the callers' loops end.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& at) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t first = byte(at);
  // Accepts more leads than Utf8SequenceLength (0xC0, 0xC1, 0xF5 to 0xF7); the range check after
  // the loop rejects what they decode to.
  const int length = first < 0x80 ? 1 : (first >> 5) == 0x6 ? 2 : (first >> 4) == 0xE ? 3 : (first >> 3) == 0x1E ? 4 : 0;
  // A sequence cut off at the end of the text skips only its lead byte.
  if (length == 0 || at + static_cast<std::size_t>(length) > text.size()) {
    ++at;
    return std::nullopt;
  }
  // The mask keeps the lead's payload bits: 0x7F >> 2 is 0x1F for two bytes, 0x0F for three, 0x07
  // for four.
  char32_t code_point = length == 1 ? first : first & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    const std::uint8_t next = byte(at + static_cast<std::size_t>(i));
    // Only the lead is consumed, so the byte that broke the sequence is tried again as a lead.
    if (!IsUtf8Continuation(static_cast<char>(next))) {
      ++at;
      return std::nullopt;
    }
    code_point = code_point << 6 | (next & 0x3F);
  }
  // The smallest code point each length may carry. Example: C0 80 decodes to 0, below 0x80, so it
  // is rejected as overlong, with at already past both bytes.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  at += static_cast<std::size_t>(length);
  if (code_point < kSmallest[length] || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    return std::nullopt;
  }
  return code_point;
}

void AppendUtf8(std::string& out, char32_t code_point) {
  // Out-of-range values and surrogates are written as the replacement character. Example: U+00E9
  // becomes 0xC0|0x03 = C3, then 0x80|0x29 = A9.
  if (code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) code_point = kReplacementCharacter;
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

std::string EncodeUtf8(char32_t code_point) {
  std::string out;
  AppendUtf8(out, code_point);
  return out;
}

std::u32string DecodeUtf8Text(std::string_view text) {
  std::u32string out;
  // There are never more code points than input bytes, so this reserve is enough.
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) out += DecodeUtf8(text, at).value_or(kReplacementCharacter);
  return out;
}

std::string EncodeUtf8Text(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    if (!DecodeUtf8(text, at)) return false;
  }
  return true;
}

// Text that is all ASCII gives false: it takes at least one multi-byte sequence and no bad one.
bool LooksLikeUtf8(std::string_view text) {
  bool multi_byte = false;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    if (!DecodeUtf8(text, at)) return false;
    multi_byte = multi_byte || at - start > 1;
  }
  return multi_byte;
}

int CharacterWidth(char32_t code_point) {
  // Everything below U+0300, control characters included, counts as one cell.
  if (code_point < 0x300) return 1;
  if (InRanges(kCombining, code_point)) return 0;
  return InRanges(kWide, code_point) ? 2 : 1;
}

int TextWidth(std::string_view utf8) {
  int width = 0;
  // A bad byte is measured as the replacement character, one cell.
  for (std::size_t at = 0; at < utf8.size();) width += CharacterWidth(DecodeUtf8(utf8, at).value_or(kReplacementCharacter));
  return width;
}

// Counts the bytes that are not continuations, so a stray continuation byte adds nothing while a
// bad lead byte counts as one.
std::size_t Utf8Length(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !IsUtf8Continuation(c); }));
}

// The byte offset where character number `characters` (from 0) starts, or text.size() when there
// are fewer. Example: "aé b" with 2: 'a' at 0, é's lead at 1, its continuation at 2 skipped, blank
// at 3 gives 3.
std::size_t Utf8PrefixBytes(std::string_view text, std::size_t characters) {
  std::size_t at = 0;
  for (std::size_t seen = 0; at < text.size(); ++at) {
    if (!IsUtf8Continuation(text[at]) && seen++ == characters) break;
  }
  return at;
}

std::string FitToCells(std::string_view utf8, int width) {
  std::string fitted;
  int used = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    const std::size_t start = at;
    const int cells = CharacterWidth(DecodeUtf8(utf8, at).value_or(kReplacementCharacter));
    // A wide character that would cross the edge is left out, and padding fills its place.
    // Example: "ab" then a wide character at width 3 gives "ab" plus one blank.
    if (used + cells > width) break;
    // The input's own bytes are copied, so a bad byte stays as it is although it was measured as
    // the replacement character.
    fitted.append(utf8.substr(start, at - start));
    used += cells;
  }
  // A width of zero or below gives an empty string; otherwise the result fills exactly `width`
  // cells by CharacterWidth's measure.
  fitted.append(static_cast<std::size_t>(std::max(width - used, 0)), ' ');
  return fitted;
}
