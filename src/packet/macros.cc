/*
 * Replaces macro words in a text, either one macro at its first occurrence or the whole user
 * information set, and then cuts the expanded text to a limit.
 */
#include "packet/macros.h"

#include <algorithm>

#include "packet/packet_session.h"

void ReplaceMacro(std::string& text, std::string_view macro, std::string_view replacement) {
  if (macro.empty()) return;
  const std::size_t at = text.find(macro);
  if (at == std::string::npos) return;
  text.replace(at, macro.size(), replacement);
}

void ExpandMacros(const ConferenceTables& tables, std::string& text, std::size_t limit) {
  // A text with fewer than two '@' cannot frame a macro, so it is only cut.
  if (std::count(text.begin(), text.end(), '@') >= 2) {
    for (int i = 0; i < kUserInfoCount; ++i) ReplaceMacro(text, kUserInfoMacros[i], tables.UserInfoTable[i]);
  }
  if (text.size() > limit) text.resize(limit);
}
