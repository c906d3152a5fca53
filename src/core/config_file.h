// The run's configuration file "QP-RDR.CFG" in the program directory: the
// reader reads it at start and after the setup program, and writes it back
// at every exit and before the setup program runs. The record and its bytes
// are core/config's. Called by start-up, the setup program and the exit's
// clean-up.
#pragma once

#include "core/status.h"

class Program;

// Reads ProgramDir + "QP-RDR.CFG" into program.config: ok when read,
// missing when the file could not be opened. A file of the wrong version
// gives a status that ends the run with code 7; its caller shows the
// warning.
Status ReadConfig(Program& program);
// Writes program.config to ProgramDir + "QP-RDR.CFG": 1 written, 0 failed.
int WriteConfig(Program& program);
