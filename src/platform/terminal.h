// The device the console is shown on and keys come from. The program never
// talks to a terminal directly: the keyboard layer (ui/keyboard) presents
// the console before every key wait and turns the keys read here into key
// codes. Two implementations exist: CursesTerminal for a real Linux
// terminal and ScriptedTerminal for tests.
//
// Keys arrive as the PC keyboard delivers them: an ordinary character
// (code page 437), or 0 followed by the PC scan code for an extended key.
// Ctrl-C and an interrupt from outside (SIGINT, the Ctrl-Break of the PC)
// both arrive as character 3.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

class Console;

struct PcKey {
  std::uint8_t character = 0;  // 0 means an extended key: see scan
  std::uint8_t scan = 0;
  // Not a key: the terminal changed its size (Rows and Columns tell the
  // new one). The keyboard layer redraws and never hands it to a screen.
  bool resized = false;
  // A character that came in a paste: text for a field being edited,
  // never a command.
  bool pasted = false;
  // Not a key: the mouse's first button was pressed on the cell at
  // `column`, `row` of the terminal (counted from 1). Only screens with
  // rows to pick take it; the wheel arrives as the Up and Down keys.
  bool clicked = false;
  int column = 0;
  int row = 0;
  bool operator==(const PcKey&) const = default;
  static PcKey Resize() { return PcKey{0, 0, true}; }
  static PcKey Pasted(std::uint8_t character) { return PcKey{character, 0, false, true}; }
  static PcKey Click(int column, int row) { return PcKey{0, 0, false, false, true, column, row}; }
};

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Rows and columns of the terminal as it is now.
  virtual int Rows() const = 0;
  virtual int Columns() const = 0;

  // Shows the console's cells and its cursor.
  virtual void Present(const Console& console) = 0;

  // Waits for the next key. Returns nullopt when the run has to end: the
  // terminal hung up or the process was asked to terminate.
  virtual std::optional<PcKey> ReadKey() = 0;
  // True when a key is waiting (used to discard type-ahead).
  virtual bool KeyWaiting() = 0;

  // A sound effect of the given kind (the real terminal rings the bell).
  virtual void PlayEffect(int kind) = 0;
  // A fixed pause; the screen is presented first by the caller.
  virtual void Sleep(int milliseconds) = 0;

  // Hands the terminal over to a child process and takes it back.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;

  // Bytes for the standard output stream outside the console (the ANSI
  // colour sequence sent when the message count screen closes).
  virtual void WriteRaw(std::string_view bytes) = 0;

  // A message that must still be readable once the program has left the
  // screen (the run ends at once because a message file cannot be opened):
  // the real terminal prints it on the standard error stream after it has
  // been restored.
  virtual void KeepAfterExit(std::string_view message) = 0;
};

// Suspends the terminal for the lifetime of the guard: every child process
// (archiver, editor, shell, hot key, setup program) runs inside one.
class TerminalSuspension {
 public:
  explicit TerminalSuspension(Terminal& terminal) : terminal_(terminal) { terminal_.Suspend(); }
  ~TerminalSuspension() { terminal_.Resume(); }
  TerminalSuspension(const TerminalSuspension&) = delete;
  TerminalSuspension& operator=(const TerminalSuspension&) = delete;

 private:
  Terminal& terminal_;
};
