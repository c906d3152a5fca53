/*
 * Reads back runs of cells from a Console, characters through Cp437Of and attributes through
 * GetCellColour, and fills a screen with a pattern for tests that check a restore cell by cell.
 */
#include "testing/screen_asserts.h"

std::string TextAt(const Console& console, int column, int row, int length) {
  std::string text;
  // The run stays on one row: columns column to column + length - 1.
  for (int i = 0; i < length; ++i) text.push_back(Cp437Of(console.GetCell(column + i, row)));
  return text;
}

std::vector<std::uint8_t> AttributesAt(const Console& console, int column, int row, int length) {
  std::vector<std::uint8_t> attributes;
  for (int i = 0; i < length; ++i) attributes.push_back(console.GetCellColour(column + i, row));
  return attributes;
}

bool AllAttributes(const Console& console, int column, int row, int length, std::uint8_t attribute) {
  for (std::uint8_t found : AttributesAt(console, column, row, length)) {
    if (found != attribute) return false;
  }
  return true;
}

void FillWithPattern(Console& console) {
  for (int row = 1; row <= console.Height(); ++row) {
    for (int column = 1; column <= console.Width(); ++column) {
      // Letters cycle with column + row, so neighbours on a row differ; attributes run from 0x10
      // up to 0x6F.
      auto ch = static_cast<std::uint8_t>('A' + (column + row) % 26);
      auto attr = static_cast<std::uint8_t>(0x10 + (column * 3 + row) % 0x60);
      console.SetCell(column, row, Cell{ch, attr});
    }
  }
}
