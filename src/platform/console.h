// The PC text console the whole program draws on: a grid of character and
// attribute cells with a current text window, a cursor inside it and a
// current attribute. Writing text wraps at the window's right edge and
// scrolls the window; clearing fills it with blanks in the current
// attribute. Rectangles can be saved and put back, and single cells can be
// recoloured without touching their characters.
//
// The console knows nothing of terminals: a Terminal presents its cells.
// Everything in the program that draws goes through one Console owned by
// the Program. Coordinates are 1-based; "screen" coordinates count from the
// top-left cell of the screen, "window" coordinates from the top-left cell
// of the current text window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A cell holds any Unicode character. The program's own drawing and the
// code page 437 text of packets go in as their PC glyphs (byte 01h as
// U+263A); a wide character (East Asian scripts) takes its cell and the
// next one, which holds kWideTail.
struct Cell {
  char32_t ch = ' ';
  std::uint8_t attr = 7;
  bool operator==(const Cell&) const = default;
};
inline constexpr char32_t kWideTail = 0x110000;  // past Unicode: no character

// The cell of a code page 437 byte: its PC glyph; byte 0 stays an empty
// cell (U+0000), drawn as a blank.
Cell Cp437Cell(std::uint8_t byte, std::uint8_t attr);

// The code page 437 byte of a cell's character ('?' when code page 437 has
// none, a blank for the tail of a wide character): what tests and the
// screen rows of diagnostics read.
char Cp437Of(const Cell& cell);

// A rectangle in screen coordinates, edges included.
struct Rect {
  int left = 1;
  int top = 1;
  int right = 80;
  int bottom = 25;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  bool operator==(const Rect&) const = default;
};

enum class CursorShape { kHidden, kNormal, kBlock, kHalf };

// Where a screen that borrows the console (a shell, the hot keys window)
// found it: the text window, the cursor in it and the attribute.
struct ConsolePlace {
  Rect window;
  int cursor_x = 1;
  int cursor_y = 1;
  std::uint8_t attribute = 7;
};

class Console {
 public:
  explicit Console(int width = 80, int height = 25);

  // Changes the screen size; the contents are kept where they fit and the
  // window becomes the whole screen.
  void Resize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }

  // The current text window, in screen coordinates. An invalid rectangle is
  // ignored, as the PC console does. The cursor goes to (1,1).
  void SetWindow(int left, int top, int right, int bottom);
  void SetWholeScreenWindow() { SetWindow(1, 1, width_, height_); }
  Rect Window() const { return window_; }

  void SetAttribute(std::uint8_t attribute) { attribute_ = attribute; }
  std::uint8_t Attribute() const { return attribute_; }

  // Cursor in window coordinates.
  void GotoXY(int x, int y);
  int WhereX() const { return cursor_x_; }
  int WhereY() const { return cursor_y_; }
  // The cursor's screen position.
  int CursorColumn() const { return window_.left + cursor_x_ - 1; }
  int CursorRow() const { return window_.top + cursor_y_ - 1; }

  // Writes code page 437 text at the cursor in the current attribute. A
  // carriage return goes to column 1, a line feed one row down, a backspace
  // one column left, a bell is ignored; every other byte is drawn as its
  // glyph. Text
  // wraps at the right edge of the window and the window scrolls up when a
  // line feed or a wrap happens on its bottom row.
  void Put(std::string_view text);
  void PutChar(std::uint8_t c);
  // printf-style into a 140-byte buffer (139 characters at most), then Put.
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Writes text at a window position without moving through control codes:
  // every byte is a glyph, nothing wraps past the window's right edge.
  void WriteAt(int x, int y, std::string_view text);
  // The same for UTF-8 text (a message's own characters): each character
  // in as many cells as it takes (a wide one that does not fit before the
  // window's right edge leaves a blank); marks that combine are left out;
  // control characters are drawn as their PC glyphs.
  void WriteTextAt(int x, int y, std::string_view utf8);

  // Clears the window in the current attribute; cursor to (1,1).
  void Clear();
  // Blanks from the cursor to the right edge of the window.
  void ClearToEndOfLine();

  // Scrolls a screen rectangle by one line; the new line is blank in fill.
  void ScrollUp(const Rect& region, std::uint8_t fill);
  void ScrollDown(const Rect& region, std::uint8_t fill);

  // Saves or restores the cells of a screen rectangle; fails (nullopt or
  // false) when the rectangle does not lie wholly on the screen.
  std::optional<std::vector<Cell>> SaveRect(const Rect& rect) const;
  bool RestoreRect(const Rect& rect, const std::vector<Cell>& cells);
  Rect Screen() const { return Rect{1, 1, width_, height_}; }

  // Direct cell access in screen coordinates; cells off the screen read as
  // attribute 0 and ignore writes.
  std::uint8_t GetCellColour(int column, int row) const;
  void SetCellColour(int column, int row, std::uint8_t attribute);
  Cell GetCell(int column, int row) const;
  void SetCell(int column, int row, Cell cell);

  ConsolePlace Place() const { return {window_, cursor_x_, cursor_y_, attribute_}; }
  void ReturnTo(const ConsolePlace& place) {
    SetWindow(place.window.left, place.window.top, place.window.right, place.window.bottom);
    GotoXY(place.cursor_x, place.cursor_y);
    attribute_ = place.attribute;
  }

  void SetCursorShape(CursorShape shape) { cursor_shape_ = shape; }
  CursorShape GetCursorShape() const { return cursor_shape_; }

  // The console's copy of the configuration's direct-video switch.
  bool direct_video = true;
  // When false, text that reaches the bottom-right of the window does not
  // scroll it (used by the ANSI writer, which scrolls on its own).
  bool scroll_on_wrap = true;

  const std::vector<Cell>& Cells() const { return cells_; }
  // The characters of one screen row as code page 437 bytes (see Cp437Of),
  // or as UTF-8 (the tails of wide characters left out), for tests and
  // diagnostics.
  std::string RowText(int row) const;
  std::string RowUtf8(int row) const;

 private:
  bool OnScreen(int column, int row) const;
  Cell& At(int column, int row) { return cells_[(row - 1) * width_ + (column - 1)]; }
  void LineFeed();

  int width_;
  int height_;
  std::vector<Cell> cells_;
  Rect window_;
  int cursor_x_ = 1;
  int cursor_y_ = 1;
  std::uint8_t attribute_ = 7;
  CursorShape cursor_shape_ = CursorShape::kNormal;
};
