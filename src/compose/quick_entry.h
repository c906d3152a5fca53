// Quick entry (switch q): writing replies for a board without opening a
// mail packet. The user names the packet (the board's identifier) and
// himself in the " QUICK ENTRY " window; an old reply packet of that board
// is unpacked so its replies are kept, the archive format comes from the
// board's packets on disk or from the user, new messages are written with
// message entry, and the reply packet is built at the end. Called once by
// the program's entry before packets are looked for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/status.h"

class Program;
struct Screen;

// `built` gets what the user is told of the reply packet built ("" when
// none was), for the packet list that follows. Returns the status that
// ends the run when a step cannot go on (a packet that cannot be read or
// has an unknown archive method, a reply file that cannot be created, an
// archiver that failed).
Status RunQuickEntry(Program& program, std::string& built);

// A one-line choice between two values shown as two texts at (column, row)
// of the current window: Space switches, F9, Enter, Esc, Up and Down end.
// The text of the value chosen is left in leave_colour; returns the key
// that ended the choice.
int ToggleField(Screen& screen, int column, int row, int& variable, int value1, int value2,
                std::string_view text1, std::string_view text2, std::uint8_t leave_colour);
