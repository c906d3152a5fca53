// Fuzz target: text with ANSI escape sequences as boards send it in their
// screens and in message lines. The first byte chooses the window, the
// cursor and how the text is drawn; the rest is drawn in up to three calls
// cut at the bytes 0xFF, so that sequences split between calls are tried.
// A message line drawn inside the reader's text window must leave every
// cell outside that window as it was.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/config.h"
#include "platform/scripted_terminal.h"
#include "testing/fuzz_cells.h"
#include "ui/ansi.h"
#include "ui/screen.h"

namespace {

bool SameCells(const std::vector<Cell>& a, const std::vector<Cell>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].ch != b[i].ch || a[i].attr != b[i].attr) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t choice = data[0];
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  ScriptedTerminal terminal;
  ConfigRecord config;
  Screen screen(terminal, config);
  Console& console = screen.console;
  // The whole screen (the board's screens), or the reader's text window
  // below a five-row header.
  const bool message_line = choice & 1;
  const bool wrap = choice & 2;
  if (message_line) console.SetWindow(1, 6, 80, 24);
  console.GotoXY(1 + (choice >> 2) % 8, 1 + (choice >> 5));
  const Rect window = console.Window();
  const std::vector<Cell> outside = CellsOutside(console, window);

  for (int call = 0; call < 3 && !text.empty(); ++call) {
    std::size_t cut = call < 2 ? text.find('\xFF') : std::string_view::npos;
    if (cut == std::string_view::npos) cut = text.size();
    const std::string_view piece = text.substr(0, cut);
    if (message_line) {
      RenderAnsiInWindow(screen, piece);
    } else {
      RenderAnsi(screen, piece, wrap);
    }
    text.remove_prefix(std::min(cut + 1, text.size()));
  }
  if (message_line && !SameCells(outside, CellsOutside(console, window))) __builtin_trap();
  if (screen.ansi.queue.size() > 15 || screen.ansi.parameter_text.size() > 32) __builtin_trap();
  return 0;
}
