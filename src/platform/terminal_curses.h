// The real terminal: a Linux terminal driven through ncursesw. It shows
// the console's cells on the alternate screen, each CP437 byte as its
// Unicode look-alike (or a line-drawing/ASCII stand-in when the locale is
// not UTF-8), the 16 PC colours on the terminal's colours, and reads the
// keyboard itself in raw mode, turning the bytes into PC keys with the
// KeyDecoder, so every terminal goes through the same key tables.
//
// Signals: an interrupt from outside (SIGINT) arrives as Ctrl-C (character
// 3); SIGHUP and SIGTERM make ReadKey return nullopt so the program ends in
// order; SIGWINCH re-reads the size and redraws. A crash (SIGSEGV, SIGABRT,
// SIGBUS, SIGFPE, SIGILL) puts the terminal back before the process dies.
// A terminal smaller than 80 x 24 shows what fits of the screen with a
// notice over its last rows until it grows; meanwhile only the keys that
// leave (Esc, F10, Ctrl-C and the answers to its question) are taken, as
// other keys would act on a screen the user cannot see.
//
// Only the qprdr program entry creates one, once per process; everything
// else reaches it through the Terminal interface.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/key_decoder.h"
#include "platform/terminal.h"

// The smallest terminal the program draws on.
inline constexpr int kMinimumColumns = 80;
inline constexpr int kMinimumRows = 24;
// The largest size taken from the terminal: a terminal that reports more
// (a broken one says 10000 x 10000) is drawn on this much of it.
inline constexpr int kLargestColumns = 512;
inline constexpr int kLargestRows = 256;

// The notice shown while the terminal is smaller than the minimum.
std::string TerminalTooSmallText();

// Teaches the decoder the keys the current terminal description (set up
// by curses or setupterm) names, on top of its built-in table: so
// rxvt's Shift-F1 (ESC [ 23 ~) and Shift-Left (ESC [ d) arrive as the PC's.
void LearnTerminfoKeys(KeyDecoder& decoder);

// Text broken into lines of at most `width` characters, at blanks where
// a line has one.
std::vector<std::string> WrappedAtBlanks(std::string_view text, int width);

// The QPRDR_MOUSE setting (the variable's value, null when unset): the
// mouse is used unless it says off, 0, no or n (any case), which leaves
// the mouse to the terminal for selecting text.
bool MouseWanted(const char* setting);

// True for the keys taken while the terminal is too small: those that
// leave a screen or the program, and the answers to the question Ctrl-C
// asks.
bool TakenWhileTooSmall(const PcKey& key);

// Thrown when the terminal cannot be set up (no terminal description, no
// terminal on standard output).
struct TerminalError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class CursesTerminal : public Terminal {
 public:
  CursesTerminal();
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  int Rows() const override { return rows_; }
  int Columns() const override { return columns_; }
  void Present(const Console& console) override;
  std::optional<PcKey> ReadKey() override;
  bool KeyWaiting() override;
  void PlayEffect(int kind) override;
  void Sleep(int milliseconds) override;
  void Suspend() override;
  void Resume() override;
  // Ignored: under curses the console redraw is what the user sees, and
  // bytes written around curses would only disturb its picture of the
  // screen.
  void WriteRaw(std::string_view bytes) override;
  // Printed on stderr by Restore, after the screen is given back.
  void KeepAfterExit(std::string_view message) override { kept_after_exit_.append(message); }

  // Gives the terminal back to the shell as it was found; safe to call
  // more than once. The destructor calls it too.
  void Restore();

 private:
  struct Screen;  // the curses screen and the signal set-up

  enum class InputResult { kRead, kTimedOut, kGone };
  // Feeds the decoder what the keyboard has sent, waiting at most
  // timeout_ms (-1 for as long as it takes). kRead also when a signal
  // ended the wait; kGone when the terminal hung up.
  InputResult ReadInput(int timeout_ms);
  // True once SIGHUP or SIGTERM came or the terminal hung up.
  bool RunMustEnd() const;
  // Follows a size change that SIGWINCH announced.
  void TakeResize();
  void HandleResize();
  bool TooSmall() const { return rows_ < kMinimumRows || columns_ < kMinimumColumns; }
  // True once when the size differs from the one the program last heard.
  bool SizeChangeToReport();
  void Redraw();
  void DrawConsole(const Console& console);
  void DrawTooSmallNotice();
  // Bracketed paste, and the mouse unless it is left to the terminal.
  void TurnModesOn();

  std::unique_ptr<Screen> screen_;
  KeyDecoder decoder_;
  Console last_console_;
  bool have_console_ = false;
  bool suspended_ = false;
  bool hung_up_ = false;
  bool mouse_wanted_ = true;
  int rows_ = 25;
  int columns_ = 80;
  int reported_rows_ = 0;
  int reported_columns_ = 0;
  std::string kept_after_exit_;
};
