// The run's configuration file "QP-RDR.CFG" in the program directory: the
// reader reads it at start and after the setup program, and writes it back
// at every exit and before the setup program runs. This is where a file of
// the wrong version becomes the warning and the end of the run; the record
// and its bytes are core/config's. Called by start-up, the setup program
// and the exit's clean-up.
#pragma once

class Program;

// Reads ProgramDir + "QP-RDR.CFG" into program.config: 1 when read, 0 when
// the file could not be opened. A wrong version shows the warning and ends
// the run with code 7.
int ReadConfig(Program& program);
// Writes program.config to ProgramDir + "QP-RDR.CFG": 1 written, 0 failed.
int WriteConfig(Program& program);
