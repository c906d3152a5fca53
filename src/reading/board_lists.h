// The board's lists from TOREADER.EXT put to work in the reader: messages
// from the senders on the twit list are passed over (the status line
// counts them; W shows them again, and W hides them once more), messages
// holding a keyword stand out in the message list and their keywords in
// the text, and a conference the board flags read-only refuses replies and
// new messages before the editor opens. Only the reader and its message
// list call these.
#pragma once

#include <string>
#include <vector>

#include "reading/search_pattern.h"

class Program;
struct ReaderState;

// Reads TOREADER.EXT (when the packet has one) and marks the conference's
// messages; the note for the status line, empty when no message is hidden.
std::string ApplyBoardLists(Program& program, ReaderState& state);

// True when the message at the position is one the reader passes over.
bool IsHiddenAt(const ReaderState& state, int position);
// From the position on in steps of `step` (+1 or -1), the first position
// not passed over (possibly beyond either end).
int VisiblePosition(const ReaderState& state, int position, int step);

// W: shows or hides the twits' messages; the note it leaves.
std::string ToggleTwits(ReaderState& state);

// The keywords as search texts.
std::vector<SearchPattern> KeywordPatterns(const ReaderState& state);

// True (after the refusal, its note and sound) when the conference of the
// message on screen takes no messages.
bool RefuseReadOnly(Program& program, ReaderState& state);
