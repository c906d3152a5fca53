// Threads: the reader walks a conference in a thread order rather than in
// file order. BuildThreads reads every header of a conference once, gives
// each distinct To name, From name and subject a group number in order of
// first appearance (letter case ignored), sorts the messages and writes the
// conference's thread file, which the reader loads. The reader's commands
// that work on the groups live here too: the THREADS menu (T), previous
// and next thread (Ctrl-PgUp, Ctrl-PgDn) and bulk marking (B). Called by
// the reader (and by message entry, which writes the same file format).
#pragma once

#include <string>

#include "reading/thread_file.h"

class Program;
struct Screen;
struct ReaderState;

// Shows "Reading thread", reads every header of the slot's conference
// through its index, writes the thread file (subject order; message-number
// order for the Replies conference) and returns the sorted tables, so the
// reader keeps them when the file cannot be written or read back. Index
// entries that point past the end of the message file read as blank
// headers. A message file that cannot be opened ends the run at once.
ThreadTables BuildThreads(Program& program, int slot, const std::string& bbs_id);

// Reader commands; each leaves the reader's last command alone.
void ThreadMenu(Program& program, ReaderState& state);
void NextThread(Screen& screen, ReaderState& state);
void PreviousThread(Screen& screen, ReaderState& state);
void BulkMark(Program& program, ReaderState& state);
