// The stack of framed, shadowed pop-up windows (at most six). Opening a
// window saves what lies under it and its shadow, draws the frame and the
// title, and makes its inside the console's current window; closing puts
// the saved cells back. Windows close in the reverse order of opening.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/colour_slot.h"
#include "ui/window_stack.h"

struct Screen;

// Returns the new window's index (0 for the first) or -1.
int OpenWindow(Screen& screen, int left, int top, int right, int bottom, int style, std::string_view title,
               std::uint8_t text_colour, std::uint8_t frame_colour, std::uint8_t title_colour);
// The same in the colours of a kind of window, named by its text slot (its
// frame and title slots follow it).
int OpenWindow(Screen& screen, int left, int top, int right, int bottom, int style, std::string_view title,
               ColourSlot text_slot);
// Returns the number of windows still open, or -1.
int CloseWindow(Screen& screen);
