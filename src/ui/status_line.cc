#include "ui/status_line.h"

#include <algorithm>
#include <string>

#include "ui/screen.h"

void ShowStatus(Screen& screen, std::string_view text) {
  Console& console = screen.console;
  Rect window = console.Window();
  std::uint8_t colour = console.Attribute();
  int cursor_x = console.WhereX();
  int cursor_y = console.WhereY();

  int width = std::min(screen.screen_info.width, console.Width());
  int bottom = std::min(screen.screen_info.height, console.Height());
  std::uint8_t status_colour = screen.Colour(kStatusLine);
  screen.windows.status = std::string(text);
  console.SetWindow(1, 1, width, bottom);
  console.SetAttribute(status_colour);
  console.WriteAt(1, bottom, std::string(static_cast<std::size_t>(width - 1), ' '));
  std::string_view board = screen.BoardName;
  // The board's name ends one column before the right edge.
  int board_start = width - 1 - static_cast<int>(board.size());
  if (board_start < 1) {
    board.remove_prefix(1 - board_start);
    board_start = 1;
  }
  // A note that runs up to the board's name stops one blank before it.
  std::string note = std::string(" ").append(text);
  if (!board.empty()) note.resize(std::min(note.size(), static_cast<std::size_t>(std::max(board_start - 2, 0))));
  // Written cell by cell: a board's name or a long note never scrolls the
  // screen and no byte of it acts as a control code.
  console.WriteAt(1, bottom, note);
  console.WriteAt(board_start, bottom, board);
  if (console.direct_video) console.SetCellColour(width, bottom, status_colour);

  console.SetWindow(window.left, window.top, window.right, window.bottom);
  console.SetAttribute(colour);
  console.GotoXY(cursor_x, cursor_y);
}

void ShowStatusAgain(Screen& screen) {
  const std::string text = screen.windows.status;
  ShowStatus(screen, text);
}
