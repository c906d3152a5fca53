// The tables of one reader run, shared by the reader and the pieces it
// calls (thread commands, message list): the conference's index offsets,
// read flags and thread tables, the position in the thread order, the
// message on screen and its open message file (packet/conference_files
// loads them). Only the reading code uses it.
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

struct ReaderState {
  int slot = 0;
  std::string bbs_id;
  int count = 0;                       // n: messages of the conference, at most 400
  std::vector<std::uint32_t> offsets;  // header offsets, by message index
  std::vector<std::uint8_t> flags;     // read-flag bytes, by message index
  ThreadTables threads;
  int thread_order = kOrderSubject;
  int position = 0;       // in the thread records
  int left_position = 0;  // where the message on screen was loaded
  int last_command = '+';
  // Starts at the first message, read or not: the ReadAll setting, or a
  // conference read through that is to be read again.
  bool read_all = false;
  // V shows the kludge lines of the messages (until V again).
  bool show_kludges = false;
  // C shows the colour codes of the text as characters instead of drawing
  // them as colours (until C again).
  bool show_codes = false;
  // A note for the status line that the next drawing of the message must
  // not wipe ("Last Message", "You can only kill replies").
  std::string note;
  // Set when the reader has to end without writing its flags back.
  bool flags_lost = false;
  // Not ok when the run ends from within the reader (a message file that
  // cannot be opened, or message entry ending the run): the reader stops
  // where it is and returns it, writing nothing.
  Status ended;
  MessageHeader header{};
  int line_count = 0;
  std::fstream message_file;
  std::string index_file;
  std::string flag_file;
  std::string thread_file;
  // What the packet's VOTING.DAT says about its vote records, by header
  // offset; read when the first vote record shows.
  std::map<std::uint32_t, VotingRecord> voting;
  bool voting_loaded = false;
  ParentJump parent_jump;
  // The board's TOREADER.EXT and what it makes of this conference's
  // messages, by message index: sent by a twit (skipped unless W shows
  // them), holding a keyword (marked in the list, the keyword highlighted).
  ToReaderExt board;
  std::vector<bool> from_twit;
  std::vector<bool> has_keyword;
  int twit_count = 0;
  bool show_twits = false;
  // In the Replies conference: the long values message entry noted for the
  // user's replies, read each time the reply file is opened.
  PacketLongValues own_long_values;
  // The message list's window, kept for the whole reader run.
  int list_bottom = 23;
  int list_page_size = 20;

  int MessageIndexAt(int at) const { return threads.records[at].message_index; }
  std::uint8_t& FlagsAt(int at) { return flags[MessageIndexAt(at)]; }
};

// A move the reader or its message list refuses at an end: the note in the
// status line, and sound 1 when sounds are on.
void RefuseAtEnd(Screen& screen, std::string_view note);

// The long values of the messages in view: the packet's HEADERS.DAT, or in
// the Replies conference those noted for the user's replies.
void LoadOwnLongValues(const PacketSession& session, ReaderState& state);
const PacketLongValues& LongValuesInView(const PacketSession& session, const ReaderState& state);
