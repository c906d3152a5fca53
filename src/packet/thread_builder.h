// Threads: the reader walks a conference in a thread order rather than in
// file order. BuildThreads reads every header of a conference once, gives
// each distinct To name, From name and subject a group number in order of
// first appearance (letter case ignored), sorts the messages and writes the
// conference's thread file, which the reader loads. Called by the reader
// and by message entry, which keeps the Replies conference's file in step.
#pragma once

#include <string>

#include "core/status.h"
#include "packet/thread_file.h"

class Program;

// Shows "Reading thread", reads every header of the slot's conference
// through its index, writes the thread file (subject order; message-number
// order for the Replies conference) and fills `tables` with the sorted
// tables, so the reader keeps them when the file cannot be written or read
// back. Index entries that point past the end of the message file read as
// blank headers. A message file that cannot be opened gives a status that
// ends the run at once (see UnopenableMessageFile).
Status BuildThreads(Program& program, int slot, const std::string& bbs_id, ThreadTables& tables);
