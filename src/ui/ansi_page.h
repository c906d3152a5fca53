// A board's screen drawn through the ANSI renderer (the news, the goodbye
// screen) that can be drawn again when the terminal changes its size: it
// keeps what was written since the screen was last cleared, with the
// colour and the renderer's state it started from. The screen that shows
// it registers a layer calling DrawAgain.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/ansi_state.h"

struct Screen;

class AnsiPage {
 public:
  // A page that starts on what the screen holds now.
  explicit AnsiPage(Screen& screen);
  // Clears the current window and starts a new page.
  void Clear();
  // Renders text with wrapping on, as the board wrote it.
  void Render(std::string_view text);
  // Writes text as plain glyphs (the program's own prompts).
  void Put(std::string_view text);
  // Makes the whole screen the window, clears it in the page's colour and
  // writes everything again.
  void DrawAgain();

 private:
  struct Piece {
    std::string text;
    bool ansi;
  };
  void Start();

  Screen& screen_;
  std::uint8_t attribute_ = 7;
  AnsiState state_;
  std::vector<Piece> pieces_;
};
