// The saved state of the pop-up windows that are open, as the run state
// holds it: what each window covered, newest last. ui/window opens and
// closes them; everything else only counts them.
#pragma once

#include <vector>

#include "platform/console.h"

inline constexpr int kMaxWindows = 6;

struct SavedWindow {
  Rect rect;  // the saved rectangle: the window and its shadow
  std::vector<Cell> cells;
};

struct WindowStack {
  std::vector<SavedWindow> entries;
  int Count() const { return static_cast<int>(entries.size()); }
};
