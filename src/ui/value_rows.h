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
// `most_rows`, none wider than `width` cells (width 4 or more). The value
// is UTF-8, a wide character taking two cells; a byte that is no part of
// a UTF-8 character takes one, so code page 437 text lays out byte by
// byte.
std::vector<std::string> ValueRows(std::string_view value, int width, int most_rows);

// The same as exactly `rows` rows of exactly `width` characters of code
// page 437, blank filled, so that writing them clears what a longer value left there.
std::vector<std::string> FilledValueRows(std::string_view value, int width, int rows);
