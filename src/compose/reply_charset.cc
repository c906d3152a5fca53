#include "compose/reply_charset.h"

#include <algorithm>
#include <cstdint>

#include "compose/editor_text.h"
#include "core/program.h"

namespace {

bool IsContinuation(char c) { return (static_cast<std::uint8_t>(c) & 0xC0) == 0x80; }

}  // namespace

bool BoardMarksUtf8(const Program& program) {
  return std::any_of(program.ExtendedHeaders.begin(), program.ExtendedHeaders.end(),
                     [](const auto& section) { return section.second.utf8; });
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
