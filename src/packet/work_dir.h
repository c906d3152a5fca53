// The work directory ("WORK" under the start directory), where every packet
// is unpacked and read: entering it, emptying it between packets and at
// exit, and unpacking the mail packet and an old reply packet into it.
#pragma once

#include <string>

#include "core/status.h"

class Program;

// Each returns a status that ends the run when the step fails: the work
// directory cannot be entered (code 4), unsent replies cannot be kept
// (7), the packet cannot be read (8) or its archive method is unknown (9),
// an archiver failed (7 or 8, its message already shown).
Status EraseWorkDir(Program& program);
Status UnpackPacket(Program& program, int packet_index);
Status UnpackOldReplies(Program& program, int packet_index);
int ReplaceChar(std::string& text, char from, char to);
