// The program's main routine: start-up, switches, the packet search and
// the loop over packets with its menu state machine. Returns the exit
// status; whole runs are driven in-process by tests through it.
#pragma once

#include <string>
#include <vector>

class Program;
class System;
class Terminal;

// args are the words after the program name.
int RunProgram(const std::vector<std::string>& args, System& system, Terminal& terminal);
// Applies the command-line switches to the loaded settings.
void ApplySwitches(Program& program, const std::vector<std::string>& args);
