// The reader's message list (I, or Ins in the text viewer): a page-wise
// list of the conference's messages in the current thread order, one row
// per message with its flags, number, addressee, sender and subject, from
// which the user picks a message to read. It works from the thread tables
// and the read flags only. PickRow is its row selector. Only the reader
// calls these.
#pragma once

#include <cstdint>
#include <vector>

class Program;
struct Screen;
struct ReaderState;

// Shows the list; a picked message becomes the reader's position (Esc
// leaves the position as it was).
void ShowMessageList(Program& program, ReaderState& state);

// A bar over `count` rows that lie one under another from screen position
// (column, row): the chosen row (0..count-1), -1 for Esc, -2 for PgDn, -3
// for PgUp. A row the bar leaves gets the first row's colour back, or its
// own from `row_colours` when that holds one for it (rows that stand out).
int PickRow(Screen& screen, int column, int row, int width, int count, int start,
            const std::vector<std::uint8_t>& row_colours = {});
// The same for a list that draws itself again at a new size: `width` and
// `count` are read at every key and `current` is the highlighted row,
// which the list's redraw may move (to keep the same item under the bar on
// a page of another length); the bar follows.
int PickRowFollowing(Screen& screen, int column, int row, const int& width, const int& count, int& current,
                     const std::vector<std::uint8_t>& row_colours = {});

inline constexpr int kPickEsc = -1;
inline constexpr int kPickPageDown = -2;
inline constexpr int kPickPageUp = -3;
