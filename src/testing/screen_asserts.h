// Small readers for screen tests: the characters and attributes of a run of
// cells, and a patterned screen that shows whether something was restored
// exactly. Any test may use them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/console.h"

// The characters of `length` cells from (column, row), screen coordinates.
std::string TextAt(const Console& console, int column, int row, int length);
// The attributes of the same run.
std::vector<std::uint8_t> AttributesAt(const Console& console, int column, int row, int length);
// True when every cell of the run has the attribute.
bool AllAttributes(const Console& console, int column, int row, int length, std::uint8_t attribute);
// Fills the whole screen with a pattern of letters and attributes that
// differ from cell to cell.
void FillWithPattern(Console& console);
