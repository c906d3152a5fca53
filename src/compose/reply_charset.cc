/*
 * Decides whether a reply may be UTF-8 and turns code page 437 text and header values into UTF-8.
 */
#include "compose/reply_charset.h"

#include <algorithm>

#include "compose/editor_text.h"
#include "packet/packet_session.h"

bool BoardMarksUtf8(const ConferenceTables& tables) {
  return std::any_of(tables.ExtendedHeaders.begin(), tables.ExtendedHeaders.end(),
                     [](const auto& section) { return section.second.utf8; });
}

std::string Cp437LinesAsUtf8(std::string_view text) {
  std::string lines(text);
  // Line ends are swapped before conversion, so E3h is never converted as a character.
  std::replace(lines.begin(), lines.end(), '\xE3', '\n');
  return Cp437ToUtf8(lines);
}

std::string ValueAsUtf8(std::string_view value) { return IsValidUtf8(value) ? std::string(value) : Cp437ToUtf8(value); }
