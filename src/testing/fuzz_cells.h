// The cells of a screen outside a rectangle, for fuzz targets that draw
// text inside a window and must leave everything else as it was. Used only
// by the *_fuzz.cc targets (header only: they link the library alone).
#pragma once

#include <vector>

#include "platform/console.h"

inline std::vector<Cell> CellsOutside(const Console& console, const Rect& rect) {
  std::vector<Cell> cells;
  for (int row = 1; row <= console.Height(); ++row) {
    for (int column = 1; column <= console.Width(); ++column) {
      const bool inside = column >= rect.left && column <= rect.right && row >= rect.top && row <= rect.bottom;
      if (!inside) cells.push_back(console.GetCell(column, row));
    }
  }
  return cells;
}
