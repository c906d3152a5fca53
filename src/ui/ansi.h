// The ANSI renderer for the board's screens (welcome, news, goodbye) and
// for message lines that carry escape sequences; its escape state lives for
// the whole run, so a sequence split between two calls is completed by the
// second. AnsiColourSequence goes the other way: the escape sequence that
// selects a PC attribute, sent to the standard output stream.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"

class Program;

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

void RenderAnsi(Program& program, std::string_view text, bool wrap);
// The same without wrapping, for a line of a message: whatever its
// sequences say, nothing is drawn outside the console's current window and
// the screen never scrolls, so a message cannot paint over the header or
// the status line.
void RenderAnsiInWindow(Program& program, std::string_view text);
std::string AnsiColourText(std::uint8_t attribute);
void AnsiColourSequence(Program& program, std::uint8_t attribute);
