// The message reader: shows the messages of one conference (or of the
// Personal or Replies pseudo-conference) one at a time in thread order,
// with the header at the top and the text in the viewer below, and carries
// out the single-key commands: next and previous (+ = - _), go back (G),
// quit (Q, Esc), the address book (A), bulk marking (B), a new message
// (E), the message list (I), kill or restore a reply (K), mark (M), print
// (P), reply (R; in the Replies conference: edit the reply again), save
// (S), thread order (T), previous and next thread (Ctrl-PgUp, Ctrl-PgDn),
// Space and Enter repeating the last command, V showing or hiding the
// kludge lines, J jumping to the parent of a reply and back, / searching
// the packet, and W showing or passing over the messages of the board's
// twits. The read, marked and replied flags are loaded
// from the conference's flag file and written back when the reader ends.
// The reading loop calls MessageReader; the pieces below it are for tests
// and benchmarks.
#pragma once

#include <string>
#include <vector>

#include "core/status.h"
#include "reading/reader_state.h"

class Program;
struct PacketSession;

// Reads the slot's messages until the user leaves them. Returns the status
// that ends the run when a file the reader needs cannot be opened, or when
// message entry ended the run; nothing is written back then.
Status MessageReader(Program& program, int slot, const std::string& bbs_id);

// The " Reader Help " box: title first, then the lines.
const std::vector<std::string>& ReaderHelp();

// The keys the text viewer hands back to the reader.
inline constexpr char kReaderKeys[] = "ABCEGIJK+=-_MPQRSTVW/ 12\r";

// Builds the threads, opens the message file and loads the conference's
// tables. False when the reader cannot run: no messages, or no index file
// (reported, with a key wait), or when a message file cannot be opened:
// state.ended then holds the status that ends the run at once.
bool OpenReader(Program& program, ReaderState& state, int slot, const std::string& bbs_id);
// Loads the index offsets and the flags, and takes the threads just built
// (which BuildThreads has also written to the thread file).
void LoadReaderTables(const PacketSession& session, ReaderState& state, ThreadTables built);
// The first message to show: the first unread one in the reading direction
// unless ReadAll is on.
int StartingPosition(const Program& program, const ReaderState& state);
// Reads the message at the position into the header and TextLines, plays
// the personal alert and counts a marked message.
void LoadMessage(Program& program, ReaderState& state);
// Draws the header and shows the text; returns the viewer's key.
int ShowMessage(Program& program, ReaderState& state);
