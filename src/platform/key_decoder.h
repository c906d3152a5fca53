// Turns the bytes a terminal sends for key strokes into the keys of the PC
// keyboard: an ordinary character of code page 437, or 0 and the PC scan
// code for an extended key (F1..F10 with Shift, Ctrl and Alt, the Alt
// letters and digits, the cursor block with its Ctrl combinations,
// Shift-Tab). Backspace arrives as 8 and Enter as 13 whatever the terminal
// sends; UTF-8 characters become their CP437 bytes and characters CP437
// lacks are dropped, as are sequences no PC key corresponds to.
//
// The decoder knows the sequences of xterm and the terminals that follow
// it (tmux, screen, most emulators), rxvt's Ctrl and Shift forms, and the
// Linux console's; the mouse in xterm's SGR form (the wheel as Up and
// Down, a press of the first button as a click on a cell). It never
// touches a terminal: the curses terminal feeds it the bytes it reads, and
// tests feed it byte strings. A lone ESC may be the start of a sequence
// still on its way, so the reader asks WaitingForMore() and, when nothing
// follows within a short time, calls TimeOut() to settle it as the Esc key
// (or as Alt-[ / Alt-O for ESC [ and ESC O).
//
// Text pasted while the terminal's bracketed paste is on (between ESC [
// 200 ~ and ESC [ 201 ~) arrives as characters marked as pasted, with no
// control keys among them, so a paste can fill a field but never run a
// command.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal.h"

// The few places where terminals disagree on a sequence.
enum class TerminalFamily {
  kXterm,         // xterm, tmux, screen and their kin: ESC[23~ is F11
  kLinuxConsole,  // the Linux console: ESC[[A is F1, ESC[23~ Shift-F1
};

// The family of a TERM value ("linux..." is the console, all else xterm).
TerminalFamily TerminalFamilyFromTerm(std::string_view term);

// How long the reader waits for the rest of an escape sequence before it
// settles what it has.
inline constexpr int kEscapeTimeoutMs = 100;

class KeyDecoder {
 public:
  explicit KeyDecoder(TerminalFamily family = TerminalFamily::kXterm) : family_(family) {}

  // Adds bytes read from the terminal and decodes every complete key.
  void Feed(std::string_view bytes);
  // The next decoded key, or nullopt when none is complete.
  std::optional<PcKey> Next();
  bool HasKey() const { return !keys_.empty(); }
  // True when bytes are held that may still grow into a longer sequence.
  bool WaitingForMore() const { return !pending_.empty(); }
  // Nothing more came: settles the held bytes as they stand.
  void TimeOut();
  // Forgets held bytes and undelivered keys.
  void Reset();

  // Teaches the decoder a sequence that the terminal's own description
  // (terminfo) gives for a key; learnt sequences are matched before the
  // built-in table, longest first. A sequence that does not begin with
  // ESC, or is shorter than 2 or longer than kMaxLearntBytes bytes, is
  // ignored, as is every sequence past the first kMaxLearnt.
  void Learn(std::string_view sequence, PcKey key);
  static constexpr std::size_t kMaxLearntBytes = 16;
  static constexpr std::size_t kMaxLearnt = 128;

 private:
  struct Learnt {
    std::string sequence;
    PcKey key;
  };
  void Decode(bool timed_out);
  // The step a learnt sequence makes at the front of `bytes`, if any.
  std::optional<std::size_t> LearntLength(std::string_view bytes, bool timed_out, PcKey& key) const;
  // Pasted text (bracketed paste) up to its end mark: characters marked
  // as pasted; line ends and tabs become blanks, other controls go.
  std::size_t DecodePaste(std::string_view bytes, bool timed_out);

  TerminalFamily family_;
  std::string pending_;
  std::deque<PcKey> keys_;
  std::vector<Learnt> learnt_;
  bool in_paste_ = false;
};
