#include "ui/screen_layers.h"

#include <algorithm>
#include <utility>

#include "ui/screen.h"
#include "ui/status_line.h"

namespace {

// Rows of the packet list: what is left below the start screen's top.
constexpr int kRowsAboveLists = 12;

// The layers can draw the screen again only when the first draws all of
// it and together they open exactly the windows that are open, in the
// same order.
bool LayersCoverWindows(const WindowStack& stack) {
  if (stack.layers.empty() || !stack.layers.front().whole_screen) return false;
  int count = 0;
  for (const RedrawLayer& layer : stack.layers) {
    if (layer.windows_below != count) return false;
    count += layer.windows;
  }
  return count == stack.Count();
}

// A layer whose window no longer opens (it does not fit the new size)
// leaves an empty entry, so the windows above it and every later close
// still pair up.
void KeepWindowCount(WindowStack& stack, int expected) {
  while (stack.Count() < expected) stack.entries.push_back(SavedWindow{Rect{1, 1, 0, 0}, {}});
  while (stack.Count() > expected) stack.entries.pop_back();
}

void RedrawLayers(Screen& screen) {
  WindowStack& stack = screen.windows;
  Console& console = screen.console;
  // The layers are copied: a redraw may not register or remove one, but a
  // copy keeps the walk safe whatever it does.
  const std::vector<RedrawLayer> layers = stack.layers;
  stack.entries.clear();
  stack.redrawing = true;
  console.SetWholeScreenWindow();
  console.SetAttribute(7);
  console.Clear();
  ShowStatusAgain(screen);
  for (const RedrawLayer& layer : layers) {
    layer.redraw();
    KeepWindowCount(stack, layer.windows_below + layer.windows);
  }
  stack.redrawing = false;
}

}  // namespace

Rect ScreenFor(int terminal_columns, int terminal_rows) {
  return Rect{1, 1, std::clamp(terminal_columns, kSmallestScreenColumns, kLargestScreenColumns),
              std::clamp(terminal_rows, kSmallestScreenRows, kLargestScreenRows)};
}

ScreenLayer::ScreenLayer(Screen& screen, Covers covers, std::function<void()> redraw, int windows)
    : screen_(screen), id_(screen.windows.next_layer_id++) {
  WindowStack& stack = screen.windows;
  windows = std::clamp(windows, 0, stack.Count());
  stack.layers.push_back(
      RedrawLayer{id_, std::move(redraw), stack.Count() - windows, windows, covers == Covers::kWholeScreen});
}

ScreenLayer::~ScreenLayer() {
  std::vector<RedrawLayer>& layers = screen_.windows.layers;
  std::erase_if(layers, [this](const RedrawLayer& layer) { return layer.id == id_; });
}

bool DrawLayersAgain(Screen& screen) {
  if (!LayersCoverWindows(screen.windows)) return false;
  RedrawLayers(screen);
  return true;
}

bool FollowTerminalSize(Screen& screen) {
  const Rect fitted = ScreenFor(screen.terminal.Columns(), screen.terminal.Rows());
  Console& console = screen.console;
  if (fitted == console.Screen()) return false;
  const ConsolePlace place = console.Place();
  console.Resize(fitted.Width(), fitted.Height());
  screen.screen_info.width = fitted.Width();
  screen.screen_info.height = fitted.Height();
  screen.PacketListRows = fitted.Height() - kRowsAboveLists;
  if (!DrawLayersAgain(screen)) console.ReturnTo(place);
  return true;
}
