// Text macros: words framed by '@' replaced by a value when a text is used.
// Whoever owns a text decides which macros it carries: message text,
// bulletins, news and the statistics template expand the user information
// macros; command lines, save names and taglines replace their own.
#pragma once

#include <string>
#include <string_view>

struct ConferenceTables;

// Replaces the first occurrence of macro in text (case-sensitive).
void ReplaceMacro(std::string& text, std::string_view macro, std::string_view replacement);
// Replaces the user information macros (first occurrence each) in a text
// holding at least two '@', then cuts it to limit characters.
void ExpandMacros(const ConferenceTables& tables, std::string& text, std::size_t limit);
