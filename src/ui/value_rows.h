// A value too long for the place a screen has for it, laid out in rows of
// that width: broken after a blank where the row holds one, else at the
// row's end, and ended with "..." when even the rows allowed cannot hold
// it. The reader's header, the message count screen and the header form
// show long names and subjects with it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// At least one row (an empty value gives one empty row), at most
// `most_rows`, none longer than `width` (width 4 or more).
std::vector<std::string> ValueRows(std::string_view value, int width, int most_rows);

// The same as exactly `rows` rows of exactly `width` characters, blank
// filled, so that writing them clears what a longer value left there.
std::vector<std::string> FilledValueRows(std::string_view value, int width, int rows);
