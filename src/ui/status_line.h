// The status line on the bottom row: a short text at its left and the
// board's name at its right end. The text shown last is kept, so the line
// can be drawn again when the screen changes its size.
#pragma once

#include <string_view>

struct Screen;

void ShowStatus(Screen& screen, std::string_view text);
// Draws the status line again with the text shown last.
void ShowStatusAgain(Screen& screen);
