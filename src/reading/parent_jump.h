// The reader's jump to the parent of the message on screen and back (J):
// in the reply tree a message's parent may stand far above it; J goes
// there, and J on that parent, before any other move, goes back to the
// reply it came from. Works in every thread order (the tree is known
// whenever the conference was read). Only the reader calls it.
#pragma once

class Program;
struct Screen;
struct ReaderState;

// Moves the reader's position; refuses with a note when the message has
// no parent in the conference. True when the position changed.
bool JumpToParent(Screen& screen, ReaderState& state);
