// Reads the packet's control file "CONTROL.DAT" into the run-wide state:
// board and sysop names, the board identifier, the user's name, the
// conference table and the user information table.
#pragma once

class Program;

// Ends the run with code 2 when there is no CONTROL.DAT.
void ReadControlFile(Program& program);
