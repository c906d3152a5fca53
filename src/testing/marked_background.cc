/*
 * Draws the background as a whole-screen layer whose redraw callback is Draw, so each repaint of
 * the screen writes the marks anew; ShowsBackgroundRow reads back the same text RowMark makes.
 */
#include "testing/marked_background.h"

#include "platform/console.h"
#include "testing/screen_asserts.h"
#include "ui/screen.h"

MarkedBackground::MarkedBackground(Screen& screen)
    : screen_(screen), layer_(screen, Covers::kWholeScreen, [this] { Draw(); }) {
  Draw();
}

std::string MarkedBackground::RowMark(int row) { return "row " + std::to_string(row) + " "; }

void MarkedBackground::Draw() {
  Console& console = screen_.console;
  console.SetWholeScreenWindow();
  console.SetAttribute(7);
  // Only rows 1 to Height - 1 are marked; the bottom row gets no mark.
  for (int row = 1; row < console.Height(); ++row) {
    console.WriteAt(1, row, RowMark(row));
    console.WriteAt(console.Width(), row, "|");
  }
}

bool ShowsBackgroundRow(const Console& console, int row) {
  const std::string mark = MarkedBackground::RowMark(row);
  return TextAt(console, 1, row, static_cast<int>(mark.size())) == mark &&
         TextAt(console, console.Width(), row, 1) == "|";
}
