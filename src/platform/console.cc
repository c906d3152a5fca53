/*
 * Keeps the screen as a row-major vector of width by height cells, addressed in 1-based screen
 * coordinates, with the window cursor in window coordinates. Put, PutChar and Printf move the
 * cursor through control codes and wrap and scroll through LineFeed. WriteAt and WriteTextAt draw
 * at a fixed window position and leave the cursor alone. Public cell access checks OnScreen first;
 * the private At indexes the vector unchecked.
 */
#include "platform/console.h"

#include "platform/cp437.h"
#include "platform/unicode_text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

Console::Console(int width, int height)
    : width_(width), height_(height), cells_(width * height), window_{1, 1, width, height} {}

void Console::Resize(int width, int height) {
  std::vector<Cell> resized(width * height);
  // Only the overlap of the old and new sizes is copied; At still uses the old width here, so this
  // must run before width_ changes.
  for (int row = 1; row <= std::min(height, height_); ++row) {
    for (int column = 1; column <= std::min(width, width_); ++column) {
      resized[(row - 1) * width + (column - 1)] = At(column, row);
    }
  }
  width_ = width;
  height_ = height;
  cells_ = std::move(resized);
  // The old window may not fit the new size, so it becomes the whole screen, which also homes the
  // cursor.
  SetWholeScreenWindow();
}

void Console::SetWindow(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > width_ || bottom > height_ || left > right || top > bottom) {
    return;
  }
  window_ = Rect{left, top, right, bottom};
  cursor_x_ = 1;
  cursor_y_ = 1;
}

void Console::GotoXY(int x, int y) {
  if (x < 1 || y < 1 || x > window_.Width() || y > window_.Height()) return;
  cursor_x_ = x;
  cursor_y_ = y;
}

void Console::LineFeed() {
  // On the bottom row the cursor stays put, and with scroll_on_wrap false the line feed changes
  // nothing.
  if (cursor_y_ < window_.Height()) {
    ++cursor_y_;
  } else if (scroll_on_wrap) {
    ScrollUp(window_, attribute_);
  }
}

void Console::PutChar(std::uint8_t c) {
  switch (c) {
    case '\r':
      cursor_x_ = 1;
      return;
    case '\n':
      LineFeed();
      return;
    case '\b':
      if (cursor_x_ > 1) --cursor_x_;
      return;
    case '\a':
      return;
    default:
      break;
  }
  At(CursorColumn(), CursorRow()) = Cp437Cell(c, attribute_);
  // In a 5-column window, the fifth character takes the cursor to 6, which wraps it to column 1
  // and feeds a line.
  if (++cursor_x_ > window_.Width()) {
    cursor_x_ = 1;
    LineFeed();
  }
}

void Console::Put(std::string_view text) {
  for (char c : text) PutChar(static_cast<std::uint8_t>(c));
}

void Console::Printf(const char* format, ...) {
  char buffer[140];
  va_list args;
  va_start(args, format);
  // Longer output is cut at 139 characters and still null-ended, so Put reads a proper string.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  Put(buffer);
}

void Console::WriteAt(int x, int y, std::string_view text) {
  // x and y count from the window's top-left, so x=1 is window_.left; the loop stops at the
  // window's right edge, and only cells on the screen are written.
  int row = window_.top + y - 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    int column = window_.left + x - 1 + static_cast<int>(i);
    if (column > window_.right) break;
    if (OnScreen(column, row)) At(column, row) = Cp437Cell(static_cast<std::uint8_t>(text[i]), attribute_);
  }
}

namespace {

// A character of message text as a cell may hold it: control characters
// as their PC glyphs, the C1 controls (which no glyph stands for) as '?'.
char32_t Drawable(char32_t c) {
  if (c < 0x20 || c == 0x7F) return Cp437ToUnicode(static_cast<std::uint8_t>(c));
  if (c >= 0x80 && c < 0xA0) return '?';
  return c;
}

}  // namespace

void Console::WriteTextAt(int x, int y, std::string_view utf8) {
  const int row = window_.top + y - 1;
  int column = window_.left + x - 1;
  for (std::size_t at = 0; at < utf8.size() && column <= window_.right;) {
    // Invalid UTF-8 becomes the replacement character; the loop moves forward only through
    // DecodeUtf8's `at`.
    const char32_t c = Drawable(DecodeUtf8(utf8, at).value_or(kReplacementCharacter));
    const int width = CharacterWidth(c);
    // Zero-width characters such as combining marks take no cell, and the column stays where it
    // is.
    if (width == 0) continue;
    // A wide character in the window's last column would spill past it, so a blank takes that cell
    // and the line ends.
    if (width == 2 && column + 1 > window_.right) {
      if (OnScreen(column, row)) At(column, row) = Cell{' ', attribute_};
      break;
    }
    if (OnScreen(column, row)) At(column, row) = Cell{c, attribute_};
    // The tail fills the second half, and RowUtf8 and Cp437Of skip it.
    if (width == 2 && OnScreen(column + 1, row)) At(column + 1, row) = Cell{kWideTail, attribute_};
    column += width;
  }
}

void Console::Clear() {
  for (int row = window_.top; row <= window_.bottom; ++row) {
    for (int column = window_.left; column <= window_.right; ++column) {
      At(column, row) = Cell{' ', attribute_};
    }
  }
  cursor_x_ = 1;
  cursor_y_ = 1;
}

void Console::ClearToEndOfLine() {
  for (int column = CursorColumn(); column <= window_.right; ++column) {
    At(column, CursorRow()) = Cell{' ', attribute_};
  }
}

void Console::ScrollUp(const Rect& region, std::uint8_t fill) {
  // Rows move top-down so each one is read before it is overwritten; the new bottom row is blank
  // in fill, not the current attribute.
  for (int row = region.top; row < region.bottom; ++row) {
    for (int column = region.left; column <= region.right; ++column) At(column, row) = At(column, row + 1);
  }
  for (int column = region.left; column <= region.right; ++column) At(column, region.bottom) = Cell{' ', fill};
}

void Console::ScrollDown(const Rect& region, std::uint8_t fill) {
  // Bottom-up for the same reason as ScrollUp.
  for (int row = region.bottom; row > region.top; --row) {
    for (int column = region.left; column <= region.right; ++column) At(column, row) = At(column, row - 1);
  }
  for (int column = region.left; column <= region.right; ++column) At(column, region.top) = Cell{' ', fill};
}

std::optional<std::vector<Cell>> Console::SaveRect(const Rect& rect) const {
  // With both corners on the screen and in order, every cell between them is too.
  if (!OnScreen(rect.left, rect.top) || !OnScreen(rect.right, rect.bottom) || rect.left > rect.right ||
      rect.top > rect.bottom) {
    return std::nullopt;
  }
  std::vector<Cell> saved;
  saved.reserve(rect.Width() * rect.Height());
  for (int row = rect.top; row <= rect.bottom; ++row) {
    for (int column = rect.left; column <= rect.right; ++column) saved.push_back(GetCell(column, row));
  }
  return saved;
}

bool Console::RestoreRect(const Rect& rect, const std::vector<Cell>& cells) {
  // The cell count must match the rectangle, because cells are read back row by row in the order
  // SaveRect wrote them.
  if (!OnScreen(rect.left, rect.top) || !OnScreen(rect.right, rect.bottom) || rect.left > rect.right ||
      rect.top > rect.bottom || cells.size() != static_cast<std::size_t>(rect.Width() * rect.Height())) {
    return false;
  }
  auto cell = cells.begin();
  for (int row = rect.top; row <= rect.bottom; ++row) {
    for (int column = rect.left; column <= rect.right; ++column) At(column, row) = *cell++;
  }
  return true;
}

bool Console::OnScreen(int column, int row) const {
  return column >= 1 && row >= 1 && column <= width_ && row <= height_;
}

std::uint8_t Console::GetCellColour(int column, int row) const { return GetCell(column, row).attr; }

void Console::SetCellColour(int column, int row, std::uint8_t attribute) {
  if (OnScreen(column, row)) At(column, row).attr = attribute;
}

Cell Console::GetCell(int column, int row) const {
  // An off-screen read gives a blank in attribute 0 instead of indexing outside the vector.
  if (!OnScreen(column, row)) return Cell{' ', 0};
  return cells_[(row - 1) * width_ + (column - 1)];
}

void Console::SetCell(int column, int row, Cell cell) {
  if (OnScreen(column, row)) At(column, row) = cell;
}

std::string Console::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= width_; ++column) text.push_back(Cp437Of(GetCell(column, row)));
  return text;
}

std::string Console::RowUtf8(int row) const {
  std::string text;
  for (int column = 1; column <= width_; ++column) {
    const char32_t c = GetCell(column, row).ch;
    if (c != kWideTail) AppendUtf8(text, c);
  }
  return text;
}

// Byte 0 stays U+0000 rather than a glyph, and Cp437Of gives it back as 0.
Cell Cp437Cell(std::uint8_t byte, std::uint8_t attr) { return Cell{byte == 0 ? 0 : Cp437ToUnicode(byte), attr}; }

char Cp437Of(const Cell& cell) {
  if (cell.ch == 0) return '\0';
  if (cell.ch == kWideTail) return ' ';
  // A character that code page 437 cannot hold comes back as '?'.
  return static_cast<char>(UnicodeToCp437(cell.ch).value_or('?'));
}
