#include "compose/reply_charset.h"

#include <algorithm>
#include <cstdint>

#include "compose/editor_text.h"
#include "core/program.h"

namespace {

bool IsContinuation(char c) { return (static_cast<std::uint8_t>(c) & 0xC0) == 0x80; }

// The length of the sequence a lead byte starts, or 0 for a byte that
// starts none.
std::size_t SequenceLength(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

bool BoardMarksUtf8(const Program& program) {
  return std::any_of(program.ExtendedHeaders.begin(), program.ExtendedHeaders.end(),
                     [](const auto& section) { return section.second.utf8; });
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<std::uint8_t>(text[at]);
    const std::size_t length = SequenceLength(lead);
    if (length == 0 || at + length > text.size()) return false;
    for (std::size_t i = 1; i < length; ++i) {
      if (!IsContinuation(text[at + i])) return false;
    }
    // Overlong forms, surrogates and numbers past U+10FFFF.
    const auto second = static_cast<std::uint8_t>(length > 1 ? text[at + 1] : 0);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F)) {
      return false;
    }
    at += length;
  }
  return true;
}

std::size_t Utf8Length(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuation(c); }));
}

std::size_t Utf8PrefixBytes(std::string_view text, std::size_t characters) {
  std::size_t at = 0;
  for (std::size_t seen = 0; at < text.size(); ++at) {
    if (!IsContinuation(text[at]) && seen++ == characters) break;
  }
  return at;
}

std::string Cp437LinesAsUtf8(std::string_view text) {
  std::string lines(text);
  std::replace(lines.begin(), lines.end(), '\xE3', '\n');
  return Cp437ToUtf8(lines);
}

std::string ValueAsUtf8(std::string_view value) { return IsValidUtf8(value) ? std::string(value) : Cp437ToUtf8(value); }
