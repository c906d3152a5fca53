// Following the terminal's size. The screen is a stack of layers, bottom
// first: the background, the screen in use (the reader, a list, a form)
// and the windows and boxes opened over it. A screen that can draw itself
// at any size registers a ScreenLayer for as long as it is shown; when the
// terminal changes its size, ReadKey resizes the console and every layer
// draws itself again in order, so what lies under a box is drawn anew
// before the box saves it and draws itself on top. The screen keeps the
// user's place and typed text: a layer's redraw reads the state of the
// loop that registered it.
//
// A screen that registered no layer keeps its old picture at the new size
// (the console keeps its cells where they fit).
#pragma once

#include <functional>

#include "platform/console.h"

struct Screen;
class Terminal;

// The smallest and largest console the program draws on.
inline constexpr int kSmallestScreenColumns = 80;
inline constexpr int kSmallestScreenRows = 24;
inline constexpr int kLargestScreenColumns = 512;
inline constexpr int kLargestScreenRows = 256;

// The console's screen for a terminal's size: its own, within the bounds
// above (a terminal smaller than the smallest shows part of the screen).
Rect ScreenFor(int terminal_columns, int terminal_rows);

// What a layer's redraw draws: the whole screen (a screen of its own, such
// as the reader or a list over the background) or a part over the layers
// below it (a box, a form, a field, a bar).
enum class Covers { kWholeScreen, kPart };

// Registers `redraw` for the lifetime of the object. `windows` is the
// number of windows the screen opened before registering and its redraw
// opens again (a box: 1). The screen is drawn again only when the bottom
// layer covers the whole screen and the layers open every window there is;
// otherwise the picture stays as it was, cut or widened to the new size.
class ScreenLayer {
 public:
  ScreenLayer(Screen& screen, Covers covers, std::function<void()> redraw, int windows = 0);
  ~ScreenLayer();
  ScreenLayer(const ScreenLayer&) = delete;
  ScreenLayer& operator=(const ScreenLayer&) = delete;

 private:
  Screen& screen_;
  int id_;
};

// Draws every layer again at the console's size, as after a change of
// size: for a screen that drew over the layers below it and cannot put back
// the picture it saved, because the size changed meanwhile. Returns false,
// drawing nothing, when the layers cannot draw the whole screen.
bool DrawLayersAgain(Screen& screen);

// Takes the terminal's new size: resizes the console and ScreenInfo and
// draws every layer again. Returns false when nothing changed.
bool FollowTerminalSize(Screen& screen);
