// Runs external command lines: the archivers, the editor and hot-key
// commands. The macros "@CONF@", "@TO@" and "@FROM@" are filled in
// (shell-quoted), the terminal is handed to the command and taken back,
// and the start drive and work directory are current again afterwards. A
// line that begins with "!" goes through the swapper stand-in, which runs
// it the same way and reports its result codes.
#pragma once

#include <string>

#include "core/status.h"
#include "platform/system.h"
#include "ui/screen.h"

class SwapKit;

// The values "@CONF@", "@TO@" and "@FROM@" stand for, as the caller found
// them (the conference of the message last read, its To and From); they
// are shell-quoted when filled in.
struct CommandMacros {
  std::string conference;
  std::string to;
  std::string from;
};

// What running a command works with: the screen it hands over and takes
// back, the system that runs it, the program directory (the swapper's
// directory), the work directory to come back to ("" before there is one)
// and the macros' values.
struct CommandParts {
  Screen& screen;
  System& system;
  const std::string& program_dir;
  const std::string& work_dir;
  CommandMacros macros;
};

// What running a command line came to: the command's own result, and a
// status that ends the run when the swapper stand-in failed (code 10); the
// screen is then left as the command left it.
struct CommandResult {
  int code = 0;
  Status status;
};

// The command interpreter's result (-1 when it could not be started), or
// for a "!" line the result of RunSwapped.
CommandResult RunCommand(const CommandParts& parts, std::string command);
CommandResult RunSwapped(const CommandParts& parts, const std::string& command);
// RunSwapped with a given kit (exec/swap_kit).
CommandResult RunSwappedWith(const CommandParts& parts, SwapKit& kit, const std::string& command);
// An archiver's command line: the macros are filled as for RunCommand,
// but the command gets no terminal. It reads from /dev/null and its output
// goes to `output`, never onto the screen; the work directory is current
// again afterwards. A "!" line goes through RunCommand as it is.
CommandResult RunArchiverCommand(const CommandParts& parts, std::string command, std::string& output);
// Hands an archiver's output to the terminal to be shown once the program
// has left the screen (after a failure that ends the run); control bytes
// and everything beyond ASCII become '?'.
void KeepArchiverOutput(Terminal& terminal, const std::string& output);
// Ok, or after any error its message shown and a status that ends the run
// with code 7.
Status RunZipAdd(const CommandParts& parts, const std::string& command);
Status RunZipExtract(const CommandParts& parts, const std::string& command);
// A value quoted for /bin/sh.
std::string ShellQuote(const std::string& value);
