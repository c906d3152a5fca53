/*
 * Moves a highlight bar over items the caller already wrote, recolouring each item's first `width`
 * cells without rewriting their text, until a key or click picks an index or Esc gives -1. Each
 * loop pass paints the bar, waits for input, repaints the item the bar left and wraps the index. A
 * ScreenLayer repaints the bar when the screen is drawn again.
 */
#include "ui/pick_list.h"

#include <algorithm>
#include <cstdint>

#include "core/program.h"
#include "ui/boxes.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/screen_layers.h"

namespace {

constexpr std::uint8_t kBarColour = 0x70;
// Means nothing has been picked yet, and differs from -1 (the Esc result) and from every index.
constexpr int kNoChoice = -2;

void PaintItem(Console& console, int column, int row, int width, std::uint8_t colour) {
  for (int i = 0; i < width; ++i) console.SetCellColour(column + i, row, colour);
}

// The item a selection letter picks; when a letter occurs twice the last
// one wins.
int ItemForLetter(std::string_view letters, int key, int n) {
  // Codes outside 1..255, such as F5 (363), pick nothing, and the loop goes on.
  if (key <= 0 || key > 255) return kNoChoice;
  int upper = key::ToUpper(key);
  std::size_t found = letters.rfind(static_cast<char>(upper));
  // A letter beyond the n-th item, or one not listed, picks nothing.
  if (found == std::string_view::npos || static_cast<int>(found) >= n) return kNoChoice;
  return static_cast<int>(found);
}

// The item whose bar covers the clicked cell, or kNoChoice.
int ItemAt(const MouseClick& click, const std::vector<int>& columns, const std::vector<int>& rows, int width, int n) {
  for (int i = 0; i < n; ++i) {
    if (rows[i] == click.row && click.column >= columns[i] && click.column < columns[i] + width) return i;
  }
  return kNoChoice;
}

}  // namespace

int PickFromList(Program& program, const std::vector<int>& columns, const std::vector<int>& rows, int width, int n,
                 int start, std::string_view letters, int page, const std::vector<std::string>* help) {
  n = std::min({n, static_cast<int>(columns.size()), static_cast<int>(rows.size())});
  if (n <= 0) return -1;
  Console& console = program.console;
  // Items the bar leaves take this colour from item 0, whatever colour they had before.
  const std::uint8_t normal = console.GetCellColour(columns[0], rows[0]);
  int current = std::clamp(start, 0, n - 1);
  // The caller's layer puts the items at their new places; the bar
  // follows them.
  const ScreenLayer layer(program, Covers::kPart, [&] { PaintItem(console, columns[current], rows[current], width, kBarColour); });
  int choice = kNoChoice;
  while (choice == kNoChoice) {
    PaintItem(console, columns[current], rows[current], width, kBarColour);
    const int old = current;
    MouseClick click;
    const int key = ReadKeyOrClick(program, click);
    switch (key) {
      case key::kClick: {
        // A click moves the bar; a click on the bar picks its item.
        const int item = ItemAt(click, columns, rows, width, n);
        if (item == current) choice = current;
        if (item != kNoChoice) current = item;
        break;
      }
      case key::kUp:
        --current;
        break;
      case key::kDown:
        ++current;
        break;
      case key::kHome:
        current = 0;
        break;
      case key::kEnd:
        current = n - 1;
        break;
      case key::kLeft:
        // Moves by a column of `page` items only when the target exists: with page 3 and n 6,
        // Right from 4 would reach 7, so the bar stays.
        if (current - page >= 0) current -= page;
        break;
      case key::kRight:
        if (current + page < n) current += page;
        break;
      case key::kEnter:
      case ' ':
      case '+':
        choice = current;
        break;
      case key::kEsc:
        choice = -1;
        break;
      case key::kF1:
        if (help != nullptr) ShowHelpBox(program, *help);
        break;
      default:
        choice = ItemForLetter(letters, key, n);
        break;
    }
    // Runs after every key, so a chosen item is also left in its normal colour; then -1 wraps to
    // n-1 and n wraps to 0.
    PaintItem(console, columns[old], rows[old], width, normal);
    if (current >= n) current = 0;
    if (current < 0) current = n - 1;
  }
  return choice;
}
