// The state of one reader run, shared by the reader and the pieces it
// calls (thread commands, message list), in parts that each hold one
// concern: the conference's index offsets, read flags and thread tables
// (packet/conference_files loads them), the place in the thread order,
// the view's toggles, the message on screen and its open message file,
// the board's twit and keyword marks, the votes and the message list's
// window. Only the reading code uses it.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"
#include "packet/conference_files.h"
#include "packet/message_text.h"
#include "packet/thread_file.h"
#include "packet/toreader_ext.h"
#include "packet/voting.h"

class Program;
struct Screen;
struct PacketSession;

// Where J jumped to its parent from, so that J there goes back.
struct ParentJump {
  int from = -1;     // the parent's position
  int back_to = -1;  // the reply's position
};

// The conference's tables, loaded when the reader opens it
// (packet/conference_files) and written back when it leaves.
struct ConferenceInView {
  int slot = 0;
  std::string bbs_id;
  int count = 0;                       // n: messages of the conference, at most 400
  std::vector<std::uint32_t> offsets;  // header offsets, by message index
  std::vector<std::uint8_t> flags;     // read-flag bytes, by message index
  ThreadTables threads;
  int thread_order = kOrderSubject;
  std::string index_file;
  std::string flag_file;
  std::string thread_file;
};

// Where the reader is in the thread order and how it got there.
struct ReaderPlace {
  int position = 0;       // in the thread records
  int left_position = 0;  // where the message on screen was loaded
  int last_command = '+';
  ParentJump parent_jump;
};

// What the user switched on for this reader run.
struct ViewToggles {
  // Starts at the first message, read or not: the ReadAll setting, or a
  // conference read through that is to be read again.
  bool read_all = false;
  // V shows the kludge lines of the messages (until V again).
  bool show_kludges = false;
  // C shows the colour codes of the text as characters instead of drawing
  // them as colours (until C again).
  bool show_codes = false;
  // W shows the messages sent by twits.
  bool show_twits = false;
};

// The message on screen: its header, its text's length and the open
// message file it was read from.
struct MessageOnScreen {
  MessageHeader header{};
  int line_count = 0;
  std::fstream file;
};

// The board's TOREADER.EXT and what it makes of this conference's
// messages, by message index: sent by a twit (skipped unless W shows
// them), holding a keyword (marked in the list, the keyword highlighted).
struct BoardMarks {
  ToReaderExt board;
  std::vector<bool> from_twit;
  std::vector<bool> has_keyword;
  int twit_count = 0;
};

// What the packet's VOTING.DAT says about its vote records, by header
// offset; read when the first vote record shows.
struct VotesInView {
  std::map<std::uint32_t, VotingRecord> records;
  bool loaded = false;
};

// The message list's window, kept for the whole reader run.
struct ListWindow {
  int bottom = 23;
  int page_size = 20;
};

struct ReaderState {
  ConferenceInView tables;
  ReaderPlace place;
  ViewToggles view;
  MessageOnScreen message;
  BoardMarks marks;
  VotesInView votes;
  ListWindow list;
  // A note for the status line that the next drawing of the message must
  // not wipe ("Last Message", "You can only kill replies").
  std::string note;
  // Set when the reader has to end without writing its flags back.
  bool flags_lost = false;
  // Not ok when the run ends from within the reader (a message file that
  // cannot be opened, or message entry ending the run): the reader stops
  // where it is and returns it, writing nothing.
  Status ended;
  // In the Replies conference: the long values message entry noted for the
  // user's replies, read each time the reply file is opened.
  PacketLongValues own_long_values;

  int MessageIndexAt(int at) const { return tables.threads.records[at].message_index; }
  std::uint8_t& FlagsAt(int at) { return tables.flags[MessageIndexAt(at)]; }
};

// A move the reader or its message list refuses at an end: the note in the
// status line, and sound 1 when sounds are on.
void RefuseAtEnd(Screen& screen, std::string_view note);

// The long values of the messages in view: the packet's HEADERS.DAT, or in
// the Replies conference those noted for the user's replies.
void LoadOwnLongValues(const PacketSession& session, ReaderState& state);
const PacketLongValues& LongValuesInView(const PacketSession& session, const ReaderState& state);
