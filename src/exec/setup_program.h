// The two ways out to other programs that the global keys offer: the setup
// program (F2, and at start-up without a configuration) and a shell (F4).
#pragma once

#include <string>

#include "core/config_file.h"
#include "core/status.h"
#include "ui/screen.h"

// What leaving for another program works with: the screen handed over and
// taken back, and the configuration file's parts, whose system runs the
// program and whose directories the run comes back to.
struct OutsideProgramParts {
  Screen& screen;
  ConfigFileParts config_file;
};

inline constexpr char kSetupProgramName[] = "qpconfig";

// Writes the configuration, runs the setup program from ProgramDir, comes
// back to the work directory and reads the configuration again; returns
// ReadConfig's status, or the one that ends the run when the work
// directory cannot be entered again.
Status RunSetupProgram(const OutsideProgramParts& parts);
void DosShell(const OutsideProgramParts& parts);

// The setup program to run: "qpconfig" in `program_dir` (the
// configuration's ProgramDir), else beside the running program, else the
// bare name for a search along PATH.
std::string FindSetupProgram(const std::string& program_dir);
