#include "ui/screen_layers.h"

#include <algorithm>
#include <utility>

#include "core/program.h"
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

void RedrawLayers(Program& program) {
  WindowStack& stack = program.windows;
  Console& console = program.console;
  // The layers are copied: a redraw may not register or remove one, but a
  // copy keeps the walk safe whatever it does.
  const std::vector<RedrawLayer> layers = stack.layers;
  stack.entries.clear();
  stack.redrawing = true;
  console.SetWholeScreenWindow();
  console.SetAttribute(7);
  console.Clear();
  ShowStatusAgain(program);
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

ScreenLayer::ScreenLayer(Program& program, Covers covers, std::function<void()> redraw, int windows)
    : program_(program), id_(program.windows.next_layer_id++) {
  WindowStack& stack = program.windows;
  windows = std::clamp(windows, 0, stack.Count());
  stack.layers.push_back(
      RedrawLayer{id_, std::move(redraw), stack.Count() - windows, windows, covers == Covers::kWholeScreen});
}

ScreenLayer::~ScreenLayer() {
  std::vector<RedrawLayer>& layers = program_.windows.layers;
  std::erase_if(layers, [this](const RedrawLayer& layer) { return layer.id == id_; });
}

bool FollowTerminalSize(Program& program) {
  const Rect screen = ScreenFor(program.terminal.Columns(), program.terminal.Rows());
  Console& console = program.console;
  if (screen == console.Screen()) return false;
  const ConsolePlace place = console.Place();
  console.Resize(screen.Width(), screen.Height());
  program.screen_info.width = screen.Width();
  program.screen_info.height = screen.Height();
  program.PacketListRows = screen.Height() - kRowsAboveLists;
  if (LayersCoverWindows(program.windows)) {
    RedrawLayers(program);
  } else {
    console.ReturnTo(place);
  }
  return true;
}
