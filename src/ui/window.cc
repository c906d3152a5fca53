/*
 * Draws and removes framed pop-up windows on a console. OpenWindow saves the cells that the window
 * and its shadow will cover into the screen's WindowStack, draws the frame, the centred title and
 * the shadow, and makes the frame's inside the console window. CloseWindow pops the newest entry,
 * writes its cells back, and makes the inside of the window below current again, or the whole
 * screen when none is left. Calls must pair up newest first, because closing restores the last
 * saved rectangle.
 */
#include "ui/window.h"

#include <string_view>

#include "ui/screen.h"
#include "ui/sound.h"

namespace {

// The stack works on the whole screen, however large the terminal, so
// that lists and boxes can use its width and height.
Rect StackScreen(const Console& console) { return console.Screen(); }

void SetWholeStackWindow(Console& console) {
  Rect screen = StackScreen(console);
  console.SetWindow(screen.left, screen.top, screen.right, screen.bottom);
}

// Top-left, horizontal, top-right, vertical, bottom-left, bottom-right,
// mark left of the title, mark right of the title.
constexpr std::string_view kFrameStyles[2] = {
    "\xDA\xC4\xBF\xB3\xC0\xD9\x11\x10",
    "\xC9\xCD\xBB\xBA\xC8\xBC\x11\x10",
};

enum FramePart { kTopLeft, kHorizontal, kTopRight, kVertical, kBottomLeft, kBottomRight, kMarkLeft, kMarkRight };

// True when the rectangle lies within the screen and is not inverted; OpenWindow passes the saved
// rectangle, so the shadow two columns left and one row below must fit as well.
bool InsideStackScreen(const Console& console, const Rect& rect) {
  Rect screen = StackScreen(console);
  return rect.left >= screen.left && rect.top >= screen.top && rect.right <= screen.right &&
         rect.bottom <= screen.bottom && rect.left <= rect.right && rect.top <= rect.bottom;
}

// The glyph is cast to uint8_t so that bytes from 0x80 up reach Cp437Cell as 128 to 255 even where
// char is signed.
void PutGlyph(Console& console, int column, int row, char glyph, std::uint8_t attribute) {
  console.SetCell(column, row, Cp437Cell(static_cast<std::uint8_t>(glyph), attribute));
}

void DrawFrame(Console& console, const Rect& frame, std::string_view chars, std::uint8_t colour) {
  PutGlyph(console, frame.left, frame.top, chars[kTopLeft], colour);
  PutGlyph(console, frame.right, frame.top, chars[kTopRight], colour);
  PutGlyph(console, frame.left, frame.bottom, chars[kBottomLeft], colour);
  PutGlyph(console, frame.right, frame.bottom, chars[kBottomRight], colour);
  for (int column = frame.left + 1; column < frame.right; ++column) {
    PutGlyph(console, column, frame.top, chars[kHorizontal], colour);
    PutGlyph(console, column, frame.bottom, chars[kHorizontal], colour);
  }
  for (int row = frame.top + 1; row < frame.bottom; ++row) {
    PutGlyph(console, frame.left, row, chars[kVertical], colour);
    PutGlyph(console, frame.right, row, chars[kVertical], colour);
  }
}

// The title is centred in the top edge; the marks go beside it only when
// there is room between the corner and the title.
void DrawTitle(Console& console, const Rect& frame, std::string_view chars, std::string_view title,
               std::uint8_t frame_colour, std::uint8_t title_colour) {
  int length = static_cast<int>(title.size());
  // With the frame at columns 10 to 30 and a 13-character title, tx = 10 + (20 - 13 + 1) / 2 = 14,
  // so the marks land on columns 13 and 27.
  int tx = frame.left + (frame.right - frame.left - length + 1) / 2;
  // At tx == left + 1 the left mark would replace the corner, so both marks are left out.
  if (tx > frame.left + 1) {
    PutGlyph(console, tx - 1, frame.top, chars[kMarkLeft], frame_colour);
    PutGlyph(console, tx + length, frame.top, chars[kMarkRight], frame_colour);
  }
  for (int i = 0; i < length; ++i) {
    int column = tx + i;
    if (column > console.Width()) break;
    PutGlyph(console, column, frame.top, title[i], title_colour);
  }
}

// The shadow falls to the lower left: it recolours the cells under it and
// leaves their characters readable.
void DrawShadow(Console& console, const Rect& frame) {
  // The shadow covers columns left-2 and left-1 from top+1 to bottom, and the row under the frame
  // from left-2 to right-2; a frame at 10..30 by 5..10 gives columns 8 and 9 on rows 6..10, and
  // row 11 from column 8 to 28.
  constexpr std::uint8_t kShadow = 7;
  for (int row = frame.top + 1; row <= frame.bottom; ++row) {
    console.SetCellColour(frame.left - 2, row, kShadow);
    console.SetCellColour(frame.left - 1, row, kShadow);
  }
  for (int column = frame.left - 2; column <= frame.right - 2; ++column) {
    console.SetCellColour(column, frame.bottom + 1, kShadow);
  }
}

void SetInsideWindow(Console& console, const Rect& frame) {
  console.SetWindow(frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1);
}

}  // namespace

int OpenWindow(Screen& screen, int left, int top, int right, int bottom, int style, std::string_view title,
               std::uint8_t text_colour, std::uint8_t frame_colour, std::uint8_t title_colour) {
  WindowStack& stack = screen.windows;
  // With kMaxWindows open, nothing is saved or drawn.
  if (stack.Count() >= kMaxWindows) return -1;

  Console& console = screen.console;
  // The saved rectangle reaches two columns left of the frame and one row below it, the area
  // DrawShadow recolours, so closing undoes both.
  Rect saved_rect{left - 2, top, right, bottom + 1};
  if (!InsideStackScreen(console, saved_rect)) return -1;
  std::optional<std::vector<Cell>> saved = console.SaveRect(saved_rect);
  if (!saved) return -1;
  // The entry is pushed before drawing, so Count() - 1 at the end is this window's index.
  stack.entries.push_back(SavedWindow{saved_rect, std::move(*saved)});

  // The window is reset to the whole screen first, so a frame with no inside leaves the whole
  // screen current, not the inside of an earlier window.
  SetWholeStackWindow(console);
  if (screen.settings.SoundOn && !stack.redrawing) PlaySound(screen, kSoundRisingSweep);

  Rect frame{left, top, right, bottom};
  // Style 1 selects the second frame set; every other value falls back to the first.
  std::string_view chars = kFrameStyles[style == 1 ? 1 : 0];
  DrawFrame(console, frame, chars, frame_colour);
  DrawTitle(console, frame, chars, title, frame_colour, title_colour);
  DrawShadow(console, frame);

  // The attribute is set before Clear so that the cleared inside takes the text colour.
  console.SetAttribute(text_colour);
  // A frame without an inside keeps the whole screen as the window; there
  // is nothing to clear then.
  if (right - left >= 2 && bottom - top >= 2) {
    SetInsideWindow(console, frame);
    console.Clear();
  }
  return stack.Count() - 1;
}

int OpenWindow(Screen& screen, int left, int top, int right, int bottom, int style, std::string_view title,
               ColourSlot text_slot) {
  return OpenWindow(screen, left, top, right, bottom, style, title, screen.Colour(text_slot),
                    screen.Colour(FrameSlotOf(text_slot)), screen.Colour(TitleSlotOf(text_slot)));
}

int CloseWindow(Screen& screen) {
  WindowStack& stack = screen.windows;
  if (stack.Count() == 0) return -1;

  // The entry leaves the stack before its cells go back, so a failed restore still leaves one
  // window fewer.
  SavedWindow closing = std::move(stack.entries.back());
  stack.entries.pop_back();
  if (screen.settings.SoundOn) PlaySound(screen, kSoundFallingSweep);

  Console& console = screen.console;
  if (!console.RestoreRect(closing.rect, closing.cells)) return -1;

  if (stack.Count() == 0) {
    SetWholeStackWindow(console);
  } else {
    const Rect& below = stack.entries.back().rect;
    // These offsets undo those of the saved rectangle (left-2, bottom+1) to give the inside of the
    // window below: a rectangle saved as 8,5,40,16 yields 11,6,39,14.
    console.SetWindow(below.left + 3, below.top + 1, below.right - 1, below.bottom - 2);
  }
  return stack.Count();
}
