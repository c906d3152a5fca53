// A screen for tests of windows and forms at a new size: it stands where
// the reader's message stands, as the bottom layer that draws the whole
// screen, and marks every row with its number and its last column with
// '|', so a test sees that what lies around a window was drawn anew at the
// new size rather than kept from the old one.
#pragma once

#include <string>

#include "ui/screen_layers.h"

struct Screen;
class Console;

class MarkedBackground {
 public:
  explicit MarkedBackground(Screen& screen);
  MarkedBackground(const MarkedBackground&) = delete;
  MarkedBackground& operator=(const MarkedBackground&) = delete;

  // The text the background puts at the start of a row.
  static std::string RowMark(int row);

 private:
  void Draw();
  Screen& screen_;
  ScreenLayer layer_;
};

// True when `row` of the console shows the background's marks: its number
// at the left and '|' in the console's last column.
bool ShowsBackgroundRow(const Console& console, int row);
