// Runs external command lines: the archivers, the editor and hot-key
// commands. The macros "@CONF@", "@TO@" and "@FROM@" are filled in
// (shell-quoted), the terminal is handed to the command and taken back,
// and the start drive and work directory are current again afterwards. A
// line that begins with "!" goes through the swapper stand-in, which runs
// it the same way and reports its result codes.
#pragma once

#include <string>

class Program;

// The command interpreter's result (-1 when it could not be started), or
// for a "!" line the result of RunSwapped.
int RunCommand(Program& program, std::string command);
int RunSwapped(Program& program, const std::string& command);
// An archiver's command line: the macros are filled as for RunCommand,
// but the command gets no terminal. It reads from /dev/null and its output
// goes to `output`, never onto the screen; the work directory is current
// again afterwards. A "!" line goes through RunCommand as it is.
int RunArchiverCommand(Program& program, std::string command, std::string& output);
// Hands an archiver's output to the terminal to be shown once the program
// has left the screen (after a failure that ends the run); control bytes
// and everything beyond ASCII become '?'.
void KeepArchiverOutput(Program& program, const std::string& output);
// Return 0; any error shows its message and ends the run with code 7.
int RunZipAdd(Program& program, const std::string& command);
int RunZipExtract(Program& program, const std::string& command);
// A value quoted for /bin/sh.
std::string ShellQuote(const std::string& value);
