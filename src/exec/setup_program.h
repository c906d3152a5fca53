// The two ways out to other programs that the global keys offer: the setup
// program (F2, and at start-up without a configuration) and a shell (F4).
#pragma once

#include <string>

#include "core/status.h"

class Program;

inline constexpr char kSetupProgramName[] = "qpconfig";

// Writes the configuration, runs the setup program from ProgramDir, comes
// back to the work directory and reads the configuration again; returns
// ReadConfig's status, or the one that ends the run when the work
// directory cannot be entered again.
Status RunSetupProgram(Program& program);
void DosShell(Program& program);

// The setup program to run: "qpconfig" in ProgramDir, else beside the
// running program, else the bare name for a search along PATH.
std::string FindSetupProgram(const Program& program);
