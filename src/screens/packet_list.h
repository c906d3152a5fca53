// Finds the mail packets ("*.QWK" in PacketDir) and lets the user choose
// one from a list of columns on the background screen.
#pragma once

#include <cstdint>
#include <string>

class Program;

// Fills program.PacketList sorted by name; returns the count.
int FindPackets(Program& program);
// The chosen index, or -1 for Esc. `status`, when not empty, stands on the
// status line in place of the usual hint (what became of the packet just
// left).
int ChoosePacket(Program& program, int count, int current, const std::string& status = "");
// "%02d:%02d" of a DOS time word; "%02d-%02d-%02d" of a DOS date word with
// the year printed as the last two digits of 80 + the year field (so 2026
// shows as "26").
std::string DosTimeText(std::uint16_t time);
std::string DosDateText(std::uint16_t date);
