// Reads the packet's control file "CONTROL.DAT" into the run-wide state:
// board and sysop names, the board identifier, the user's name, the
// conference table and the user information table. The packet loop calls
// it once per packet, after unpacking and after the MarkMail test.
#pragma once

class Program;

// Ends the run with code 2 when there is no CONTROL.DAT.
void ReadControlFile(Program& program);
