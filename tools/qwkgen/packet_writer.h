// The packet generator: writes QWK mail packets the way a board's mail door
// does (CONTROL.DAT, MESSAGES.DAT with 128-byte headers, door-form NNN.NDX
// and PERSONAL.NDX indexes with MBF block numbers, bulletins, NEWFILES.DAT,
// welcome/news/goodbye screens) and packs them with zip or arc. The qwkgen
// tool, the demo and every test that needs a packet build theirs here; the
// reader itself never links against it.
//
//   qwkgen::PacketSpec contents;
//   contents.user = "JOHN DOE";
//   contents.conferences = {{0, "Main", {{.to = "JOHN DOE", .subject = "Hi", .lines = {"Hello"}}}}};
//   qwkgen::WriteUnpacked(contents, dir);                       // the files, as unpacked
//   qwkgen::WritePacket(contents, dir, "DEMO", qwkgen::ArchiveMethod::kZip);  // dir/DEMO.QWK
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qwkgen {

struct Message {
  std::string to = "ALL";
  std::string from = "SYSOP";
  std::string subject = "Hello";
  std::vector<std::string> lines{};  // the text, one entry a line (no line ends)
  char status = ' ';               // ' ', '*', '-', '+', '`', '~'
  long number = 0;                 // 0: numbered in the order written, from 1
  long reference = 0;              // number of the message replied to; 0 for none
  std::string date = "06-15-94";   // MM-DD-YY
  std::string time = "12:00";      // HH:MM
  bool active = true;              // false writes the killed flag E2h
  bool personal = false;           // listed in PERSONAL.NDX even when not to the user
  // The text as raw bytes instead of `lines` (line feeds, UTF-8, Ctrl-A
  // codes: whatever a board of today writes); padded with blanks to whole
  // blocks.
  std::string body{};
  // Values longer than the header's 25 characters, written to HEADERS.DAT
  // or as QWKE kludge lines at the top of the text (PacketSpec says which);
  // the header fields hold their first 25 characters.
  std::string long_to{}, long_from{}, long_subject{};
  bool utf8 = false;  // "Utf8: true" in HEADERS.DAT
  std::string message_id{};  // "Message-ID" in HEADERS.DAT (with the long values)
  std::string in_reply_to{};  // "In-Reply-To" in HEADERS.DAT
  // Further lines of the message's HEADERS.DAT section, each ended by CR LF
  // ("X-FTN-CHRS: CP866 2\r\n", "Content-Type: ...\r\n").
  std::string header_lines{};
  // The message's section of VOTING.DAT, the lines after its offset
  // heading ("[vote:<id>]\r\nUpVote = true\r\n"); a board sends such a
  // record with status 'V' and no text.
  std::string voting{};
};

struct Conference {
  int number = 0;
  std::string name;
  std::vector<Message> messages;
};

// A bulletin file "BLT-<conference>.<sequence>".
struct Bulletin {
  int conference = 0;
  int sequence = 1;
  std::string text;  // written as is (use CR LF line ends)
};

// How the door names its index files.
enum class IndexNaming {
  kThreeDigits,     // "001.NDX", as the classic doors do
  kFourDigitsLower,  // "0001.ndx"
  kNone,            // no NDX files at all (PERSONAL.NDX neither)
};

// Where long To, From and Subject values go.
enum class LongHeaders { kHeadersDat, kQwkeKludges, kNone };

struct PacketSpec {
  std::string board = "Quillpost Demo BBS";
  std::string place = "Springfield, USA";
  std::string phone = "555-0100";
  std::string sysop = "Sam Sysop";         // line 4 is "<sysop>, Sysop"
  long registration = 0;                   // line 5 is "%05ld,<bbs_id>"
  std::string bbs_id = "DEMO";
  std::string packet_date = "06-15-1994,12:00:00";
  std::string user = "TEST USER";
  std::string menu_file{};                 // line 8; a file of that name is written too
  std::vector<Conference> conferences{};    // in the order they are listed and written
  // Screen file names for the control file; each file is written with its
  // text when both name and text are given.
  std::string welcome_file{}, news_file{}, goodbye_file{};
  std::string welcome_text{}, news_text{}, goodbye_text{};
  // User information values; none writes a control file that ends after
  // the screen names.
  std::vector<std::string> user_info{};
  std::vector<Bulletin> bulletins{};
  std::string new_files{};                  // NEWFILES.DAT when not empty
  bool personal_index = true;              // write PERSONAL.NDX (when it has records)
  std::string first_block = "Produced by qwkgen";
  IndexNaming index_naming = IndexNaming::kThreeDigits;
  LongHeaders long_headers = LongHeaders::kHeadersDat;
  bool lower_case_names = false;           // "control.dat", "messages.dat"
  // Further files of the door as they stand ("DOOR.ID", "TOREADER.EXT").
  std::vector<std::pair<std::string, std::string>> door_files{};
};

enum class ArchiveMethod { kZip, kArc };

// Where one message landed in MESSAGES.DAT.
struct MessagePlace {
  int conference = 0;
  long header_block = 0;  // 1-based block number of the header (what the door's index holds)
  std::uint32_t offset = 0;  // byte offset of the header
  int blocks = 0;         // block count, header included
};

// --- The pieces, for tests that need a single file or a damaged one. ---

// CONTROL.DAT, CR LF line ends.
std::string ControlFileText(const PacketSpec& contents);
// A 128-byte header for a message of the given block count.
std::string HeaderBytes(const Message& message, int conference, long number, int blocks);
// The text blocks of a message: lines ended by E3h, blank-padded.
std::string TextBlocks(const std::vector<std::string>& lines);
// The text blocks of a message as written: its body, or its lines, after
// the QWKE kludge lines when the packet carries long values that way.
std::string MessageText(const PacketSpec& contents, const Message& message);
// HEADERS.DAT for the messages with long values (empty when none has one).
std::string HeadersDatText(const PacketSpec& contents);
// VOTING.DAT for the messages with a voting section (empty when none has one).
std::string VotingDatText(const PacketSpec& contents);
// A message's block count: its header and its text blocks.
int BlockCount(const Message& message);
// MESSAGES.DAT; places (when given) receives where each message went, in
// the order of the contents.
std::string MessagesFile(const PacketSpec& contents, std::vector<MessagePlace>* places = nullptr);
// A door-form index record: the block number in MBF and the conference's
// low byte.
std::string DoorIndexRecord(long header_block, int conference);
// A converted index record: the 32-bit byte offset and the conference's
// low byte.
std::string ConvertedIndexRecord(std::uint32_t offset, int conference);
// A reply file "<BBSID>.MSG": block 0 holds the identifier, then each
// message with the conference number in its number field.
struct Reply {
  int conference = 0;
  Message message;
};
std::string ReplyFileBytes(const std::string& bbs_id, const std::vector<Reply>& replies);
// True when the message is listed in PERSONAL.NDX.
bool IsPersonal(const PacketSpec& contents, const Message& message);

// --- Whole packets. ---

// Writes every file of the packet into dir (created when missing); returns
// the names written.
std::vector<std::string> WriteUnpacked(const PacketSpec& contents, const std::string& dir);
// Builds dir/NAME.QWK with zip -j or arc a (in a scratch directory that is
// removed afterwards); false when the archiver failed.
bool WritePacket(const PacketSpec& contents, const std::string& dir, const std::string& name, ArchiveMethod method);
// Packs files of source_dir into archive_path with the archiver; false
// when it failed.
bool PackFiles(const std::string& source_dir, const std::vector<std::string>& names, const std::string& archive_path,
               ArchiveMethod method);

// --- Presets. ---

// conferences x messages_each plain messages; every 5th message of a
// conference is to the user.
PacketSpec SimplePacket(int conferences, int messages_each);
// A packet as today's boards send them: conferences numbered sparsely
// (0, then the given numbers), names longer than 19 characters,
// messages_each plain messages in each (every 5th to the user).
PacketSpec SparsePacket(const std::vector<int>& numbers, int messages_each);
// A packet with every trait of today's boards: conferences 0, 1001, 4001
// and 4017 with long names, `big` messages in 4001, four-digit lower-case
// index names, no PERSONAL.NDX (the user's mail is found by walking the
// message file), a long subject in HEADERS.DAT, a UTF-8 body with
// line feeds, a body with Ctrl-A colour codes, a vote and a poll with their
// VOTING.DAT sections, a DOOR.ID naming the door, conversations linked in
// HEADERS.DAT (conference 1001) and by MSGID/REPLY kludges (4017), and a
// TOREADER.EXT with a twit, a keyword and 4017 read-only.
PacketSpec TodaysBoardPacket(int big);
// Several conferences, personal mail, bulletins, ANSI welcome/news/goodbye
// screens, new files, user information and a long thread.
PacketSpec DemoPacket();
// Messages with the traits of today's text, each whole on a screen of 80 x
// 25: a UTF-8 message to the user with kludge lines, the euro sign,
// Cyrillic and East Asian characters, a tab and a line longer than the
// screen; and one of `long_lines` lines.
PacketSpec TextTraitsPacket(int long_lines);

}  // namespace qwkgen
