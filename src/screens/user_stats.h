// The user statistics page: a fixed template of 19 lines about the user's
// account at the board with the board's @-macros replaced by the values of
// the packet's control file. The main menu and the conference list open
// it; the caller puts back what was on the screen.
#pragma once

#include <array>
#include <string>

class Program;

inline constexpr int kUserStatsLines = 19;

// The template as it stands before the macros are replaced.
const std::array<std::string, kUserStatsLines>& UserStatsTemplate();

// Shows the page and waits for one key or a click; F1 shows the keys, and
// a change of the terminal's size draws the page again.
void ShowUserStatistics(Program& program);
