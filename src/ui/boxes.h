// The WARNING box, the numbered yes/no QUESTION box and the help box; the
// status line (ui/status_line) comes with them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"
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
// the reason the system gave for the failure (an I/O error status).
void ShowFileError(Screen& screen, std::string_view what, const Status& failure);
// The yes/no questions the QUESTION box asks, each named once; the numbers
// are their places in the box's table of texts.
enum class Question {
  kReadAgain = 0,          // read the conference's messages again
  kExitOnCtrlC = 1,        // Ctrl-C was pressed: leave the screen
  kSaveMarked = 2,         // save the marked messages now
  kPrinterError = 3,       // the printer failed: go on
  kAddReplies = 4,         // put the replies into the mail packet
  kNoRoomForTagline = 5,   // no room for taglines: change this one
  kUnpackReplies = 6,      // unpack the old reply packet
  kSavePlace = 7,          // store the place in the packet
  kEraseWorkFiles = 8,     // erase what the work directory holds
  kLongLine = 9,           // a line longer than 78 characters: edit again
  kSaveFailedEdit = 10,    // the editor failed: keep its text anyway
  kBringBackUnsent = 11,   // bring back replies a run could not send
};
inline constexpr int kQuestionCount = 12;

// 1 for Y, 0 for N.
int AskQuestion(Screen& screen, Question question);
// The question's text as the box shows it.
const char* QuestionText(Question question);
// lines[0] is the title, the rest the lines; returns the closing key, or 0
// for Esc or when the window could not be opened.
int ShowHelpBox(Screen& screen, const std::vector<std::string>& lines);
// The wait of a "press any key" screen: any key or a click of the mouse
// continues it, and the key is returned (key::kClick for a click). With
// `help`, F1 shows that help box first and the wait goes on.
int WaitForAnyKey(Screen& screen, const std::vector<std::string>* help = nullptr);
// A help box's lines for a screen: its title and own lines, then the
// global keys F2, F3 and F4, an empty line and the line that closes every
// help box.
std::vector<std::string> HelpWithGlobalKeys(std::vector<std::string> lines);
