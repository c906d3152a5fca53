// Runs external command lines: the archivers, the editor and hot-key
// commands. The macros "@CONF@", "@TO@" and "@FROM@" are filled in
// (shell-quoted), the terminal is handed to the command and taken back,
// and the start drive and work directory are current again afterwards. A
// line that begins with "!" goes through the swapper stand-in, which runs
// it the same way and reports its result codes.
#pragma once

#include <string>

#include "core/status.h"

class Program;
class SwapKit;

// What running a command line came to: the command's own result, and a
// status that ends the run when the swapper stand-in failed (code 10); the
// screen is then left as the command left it.
struct CommandResult {
  int code = 0;
  Status status;
};

// The command interpreter's result (-1 when it could not be started), or
// for a "!" line the result of RunSwapped.
CommandResult RunCommand(Program& program, std::string command);
CommandResult RunSwapped(Program& program, const std::string& command);
// RunSwapped with a given kit (exec/swap_kit).
CommandResult RunSwappedWith(Program& program, SwapKit& kit, const std::string& command);
// An archiver's command line: the macros are filled as for RunCommand,
// but the command gets no terminal. It reads from /dev/null and its output
// goes to `output`, never onto the screen; the work directory is current
// again afterwards. A "!" line goes through RunCommand as it is.
CommandResult RunArchiverCommand(Program& program, std::string command, std::string& output);
// Hands an archiver's output to the terminal to be shown once the program
// has left the screen (after a failure that ends the run); control bytes
// and everything beyond ASCII become '?'.
void KeepArchiverOutput(Program& program, const std::string& output);
// Ok, or after any error its message shown and a status that ends the run
// with code 7.
Status RunZipAdd(Program& program, const std::string& command);
Status RunZipExtract(Program& program, const std::string& command);
// A value quoted for /bin/sh.
std::string ShellQuote(const std::string& value);
