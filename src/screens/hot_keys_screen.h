// The " HOT KEYS " window that F3 opens from any key wait: the command
// lines of the 66 hot keys in seven pages, one per key group. ReadKey
// calls it and then goes on reading keys; the setup program shows the same
// key names when it edits the table.
#pragma once

#include <string>

class Program;

inline constexpr int kHotKeyPages = 7;

// Shows the window until Esc (F1 shows its keys; at a new size the window
// stands again in the middle with the same page), then gives back the window, cursor and
// colour that were current before, so the caller's screen goes on as if
// nothing had happened.
void ShowHotKeys(Program& program);

// The key of a hot-key entry (0..65), e.g. "Shift-F1", "Alt-0", "Alt-M".
std::string HotKeyName(int entry);
