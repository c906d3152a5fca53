// The work directory ("WORK" under the start directory), where every packet
// is unpacked and read: entering it, emptying it between packets and at
// exit, and unpacking the mail packet and an old reply packet into it.
#pragma once

#include <string>

class Program;

// Makes WorkDir current; ends the run with code 4 when it cannot.
void ChangeToWorkDir(Program& program);
void EraseWorkDir(Program& program);
void UnpackPacket(Program& program, int packet_index);
void UnpackOldReplies(Program& program, int packet_index);
void StripTrailingSlashes(std::string& text);
int ReplaceChar(std::string& text, char from, char to);
