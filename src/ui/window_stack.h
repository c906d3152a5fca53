// The saved state of the pop-up windows that are open, as the screen part
// holds it: what each window covered, newest last. ui/window opens and
// closes them; everything else only counts them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/console.h"

inline constexpr int kMaxWindows = 6;

struct SavedWindow {
  Rect rect;  // the saved rectangle: the window and its shadow
  std::vector<Cell> cells;
};

// A part of the screen that can draw itself again after the terminal
// changed its size (ui/screen_layers keeps them).
struct RedrawLayer {
  int id = 0;
  std::function<void()> redraw;
  int windows_below = 0;  // windows open below the layer's own
  int windows = 0;        // windows its redraw opens
  bool whole_screen = false;  // its redraw draws every cell
};

struct WindowStack {
  std::vector<SavedWindow> entries;
  int Count() const { return static_cast<int>(entries.size()); }
  // Bottom first, in the order the screens registered them.
  std::vector<RedrawLayer> layers;
  int next_layer_id = 1;
  // Set while the layers draw again: windows open and close in silence.
  bool redrawing = false;
  // The status line's text as last shown.
  std::string status;
};
