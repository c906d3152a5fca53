// Pages through text in the current window, with its status marks, help
// box and caller-defined exit letters: lines of text the caller holds
// (ViewText, for bulletins and the new-files list), or any number of rows
// a caller draws itself (ViewRows, for the message reader, whose messages
// have no line cap).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct Screen;

// Returns the exit letter, -1 for Esc, the key code of Ctrl-PgUp or
// Ctrl-PgDn, or after F1 the help box's closing key in upper case (0 for
// Esc). A `note` given stands in the status line in place of the page
// marks until the first key, so a caller's note survives the drawing of
// the page.
// Rows the viewer pages through; the caller draws each one.
class TextRows {
 public:
  virtual ~TextRows() = default;
  virtual int Count() const = 0;
  // Draws row `index` at column 1 of window row `row`. `whole_page` is set
  // while a whole page is drawn (not for a row scrolled in).
  virtual void Draw(int index, int row, bool whole_page) const = 0;
  // The screen changed its size: the rows are laid out again for the
  // current window (rows cut to a fixed width stay as they are).
  virtual void LayOutAgain() {}
};

// The view follows a change of the terminal's size: it takes the current
// window's new size, has the rows laid out again and keeps the place
// (the same share of the text above the page).
int ViewRows(Screen& screen, std::string_view exit_keys, const std::vector<std::string>& help, int top,
             TextRows& rows, int height, std::string_view note = {});

int ViewText(Screen& screen, std::span<const std::string> lines, std::string_view exit_keys,
             const std::vector<std::string>& help, int top, int height, std::string_view note = {});
