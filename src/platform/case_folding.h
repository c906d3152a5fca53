// Letter case, for finding text whatever its case: the simple case folding
// of Unicode (one character to one character) for the scripts the boards
// write in: Latin (ASCII, Latin-1 and Latin Extended-A), Greek and
// Cyrillic. Other characters fold to themselves. Used by the message
// search; a plain function of values.
#pragma once

#include <string>
#include <string_view>

// The folded form of a character: "É" gives "é", "Σ" and "ς" give "σ",
// "Ж" gives "ж".
char32_t FoldCase(char32_t character);

// Every character of the ranges above (and the character itself) whose
// folded form is `folded`, for finding a folded character in text of any
// case: FoldCase(x) == folded for each one given.
std::u32string CaseVariants(char32_t folded);
