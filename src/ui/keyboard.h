// Every key of the program is read here. ReadKey presents the console,
// waits for a key and handles the global keys itself before any screen
// sees them: Ctrl-C asks whether to leave, F2 runs the setup program, F3
// shows the hot keys screen, F4 opens a shell, and the 66 hot keys run
// their command lines.
#pragma once

class Program;

int ReadKey(Program& program);
// The hot-key table entry (0..65) of a scan code, or -1.
int HotKeyEntryForScan(int scan);
void RunHotKey(Program& program, int entry);
// Discards keys already typed.
void DiscardWaitingKeys(Program& program);
// Presents the console and pauses.
void Pause(Program& program, int milliseconds);
