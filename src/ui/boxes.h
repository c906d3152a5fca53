// The WARNING box, the numbered yes/no QUESTION box and the help box; the
// status line (ui/status_line) comes with them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/status_line.h"

struct Screen;

// The widest text a WARNING box holds on an 80-column screen.
inline constexpr int kWarningWidest = 76;

void ShowWarning(Screen& screen, int rows, int width, std::string_view text);
// The WARNING box for a note of the program's own: after the box's empty
// first row, the words in rows of at most 70 characters, each between
// blanks.
void ShowWarningText(Screen& screen, const std::string& text);
// A WARNING naming what could not be written and why: " what: reason ",
// the reason from errno (so call it right after the failing write).
void ShowFileError(Screen& screen, std::string_view what);
// 1 for Y, 0 for N.
int AskQuestion(Screen& screen, int number);
// The text of question 0..11 (10: save the text of an editor that failed;
// 11: bring back replies kept when a run could not send them).
const char* QuestionText(int number);
// lines[0] is the title, the rest the lines; returns the closing key, or 0
// for Esc or when the window could not be opened.
int ShowHelpBox(Screen& screen, const std::vector<std::string>& lines);
// A help box's lines for a screen: its title and own lines, then the
// global keys F2, F3 and F4, an empty line and the line that closes every
// help box.
std::vector<std::string> HelpWithGlobalKeys(std::vector<std::string> lines);
