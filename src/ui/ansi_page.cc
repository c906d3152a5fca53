/*
 * Keeps each piece written to a page, marked as rendered ANSI or plain, together with the
 * attribute and escape state the page started from. DrawAgain restores those and replays the
 * pieces in order, so the page comes back as it was first drawn.
 */
#include "ui/ansi_page.h"

#include "ui/ansi.h"
#include "ui/screen.h"

AnsiPage::AnsiPage(Screen& screen) : screen_(screen) { Start(); }

void AnsiPage::Start() {
  attribute_ = screen_.console.Attribute();
  state_ = screen_.ansi;
  pieces_.clear();
}

void AnsiPage::Clear() {
  screen_.console.Clear();
  Start();
}

void AnsiPage::Render(std::string_view text) {
  pieces_.push_back(Piece{std::string(text), true});
  RenderAnsi(screen_, text, true);
}

void AnsiPage::Put(std::string_view text) {
  pieces_.push_back(Piece{std::string(text), false});
  screen_.console.Put(text);
}

void AnsiPage::DrawAgain() {
  Console& console = screen_.console;
  console.SetWholeScreenWindow();
  console.SetAttribute(attribute_);
  console.Clear();
  // Restoring the saved escape state means a sequence left open at the page's start, or its queued
  // parameters, act as they did the first time.
  screen_.ansi = state_;
  for (const Piece& piece : pieces_) {
    if (piece.ansi) {
      RenderAnsi(screen_, piece.text, true);
    } else {
      console.Put(piece.text);
    }
  }
}
