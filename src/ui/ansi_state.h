// The ANSI renderer's escape state, as the screen part holds it for the whole
// run so that a sequence split between two calls is completed by the
// second. Only ui/ansi reads or changes it.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "platform/console.h"

// Where a call ended when that place cannot hold the console's cursor: the
// row below the window after a line end on its bottom row (the scroll is
// due with the next character), or a column past its right edge. The next
// call goes on from there as long as nothing has moved the cursor since.
struct AnsiResume {
  Rect window;
  int cursor_x = 1;  // where the cursor was left instead
  int cursor_y = 1;
  int column = 1;
  int row = 1;
};

struct AnsiState {
  bool in_escape = false;
  std::string parameter_text;  // at most 32 characters
  std::deque<int> queue;       // at most 15 entries
  std::optional<AnsiResume> resume;
};
