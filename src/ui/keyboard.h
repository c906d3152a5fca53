// Every key of the program is read here. ReadKey presents the console,
// waits for a key and hands the global keys to the run's hooks before any
// screen sees them: Ctrl-C (asks whether to leave), F2 (the setup program),
// F3 (the hot keys screen), F4 (a shell) and the 66 hot keys (their command
// lines). Without hooks, as in a unit test of one screen, those keys reach
// the caller like any other and a hang-up ends the run at once.
#pragma once

class Program;

int ReadKey(Program& program);
// The same for a field being edited: characters pasted into the terminal
// come too, which ReadKey passes over, so a paste never runs a command.
int ReadKeyOrPaste(Program& program);
// A click of the mouse's first button on a cell of the screen (counted
// from 1, as the console counts).
struct MouseClick {
  int column = 0;
  int row = 0;
};
// The same for a screen of rows to pick: a click comes as key::kClick with
// its cell in `click`. ReadKey passes clicks over.
int ReadKeyOrClick(Program& program, MouseClick& click);
// The hot-key table entry (0..65) of a scan code, or -1.
int HotKeyEntryForScan(int scan);
// Discards keys already typed.
void DiscardWaitingKeys(Program& program);
// Presents the console and pauses.
void Pause(Program& program, int milliseconds);
