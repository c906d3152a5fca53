// The swapper stand-in for "!" command lines. The program talks to the
// swap kit through four operations (two option setters, execute, the
// command's exit status); ShellSwapKit implements them by running the line
// through /bin/sh with the terminal handed over, and reports the kit's
// result codes. SwapKitResultFor is the table of what the program shows
// for each result code. Used by the command runner; tests may pass their
// own kit to RunSwappedWith (exec/command_runner).
#pragma once

#include <string>

struct CommandMacros;
class System;
class Terminal;

class SwapKit {
 public:
  virtual ~SwapKit() = default;
  // Option 1: return to the current drive and directory after the command.
  virtual void SetReturnToCurrentDir(int on) = 0;
  // Option 2: the kit's second switch (kept, without effect here).
  virtual void SetSecondOption(int on) = 0;
  // Runs the command; returns the kit's result code (0 when it ran).
  virtual int Execute(const std::string& swap_dir, int option_word, const std::string& command) = 0;
  // The command's own exit status (-1 when it never ran).
  virtual int ExitStatus() const = 0;
};

// Result codes of the stand-in.
inline constexpr int kSwapOk = 0;
inline constexpr int kSwapCannotStart = 8;  // the shell could not be started

class ShellSwapKit : public SwapKit {
 public:
  ShellSwapKit(Terminal& terminal, System& system) : terminal_(terminal), system_(system) {}
  void SetReturnToCurrentDir(int on) override { return_to_current_dir_ = on; }
  void SetSecondOption(int on) override { second_option_ = on; }
  int Execute(const std::string& swap_dir, int option_word, const std::string& command) override;
  int ExitStatus() const override { return exit_status_; }

 private:
  Terminal& terminal_;
  System& system_;
  int return_to_current_dir_ = 0;
  int second_option_ = 0;
  int exit_status_ = -1;
};

// What the program does with a kit result code: end the run with code 10,
// or show a WARNING text of the given width (empty text: nothing).
struct SwapKitResult {
  bool ends_run = false;
  std::string message;
  int width = 0;
};
SwapKitResult SwapKitResultFor(int code);


// The WARNING text and width of an archiver result code; an empty text for
// success (0).
struct ArchiverMessage {
  std::string text;
  int width = 0;
};
// What any archiver's result can say whatever its family: it could not be
// started or was not found, a signal or the time limit stopped it. An
// empty text for every other code.
ArchiverMessage ArchiverStopMessage(int code);
// The zip packer's and the unzip extractor's codes, each by its meaning.
ArchiverMessage ZipAddMessage(int code);
ArchiverMessage ZipExtractMessage(int code);

// Fills "@CONF@", "@TO@" and "@FROM@" (the first occurrence of each, in
// that order) with shell-quoted values. Text put in by one macro is never
// searched for the next, so a value cannot smuggle in a macro of its own.
std::string FillCommandMacros(const CommandMacros& macros, const std::string& command);
