// Whole runs that write mail through the real key paths with a scripted
// editor (a shell script given as EditorCommand): a reply and a new
// message from the reader, then the Replies conference, where R edits one
// again (the old one killed) and K kills and restores a reply; the reply
// packet built at the end of the packet holds what was not killed. The editor copies the quote file into its
// text, so the message's code page 437 characters travel to it as UTF-8
// and come back into the reply file as code page 437.
#include <gtest/gtest.h>


#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/program_entry.h"
#include "compose/message_entry.h"
#include "core/config.h"
#include "exec/command_runner.h"
#include "packet/extended_headers.h"
#include "platform/fault_injection.h"
#include "qwkgen/packet_writer.h"
#include "setup/default_config.h"
#include "testing/recording_terminal.h"
#include "testing/test_support.h"
#include "testing/whole_run.h"
#include "ui/keys.h"

namespace fs = std::filesystem;

namespace {

std::string Padded(std::string text, std::size_t width = 25) {
  text.resize(width, ' ');
  return text;
}

class ComposeRunTest : public testing::Test, public WholeRun {
 protected:
  ComposeRunTest() {
    system.FixClock(TestDayNoon());
    system.SetEnv("LANG", "C.UTF-8");
    system.UnsetEnv("LC_ALL");
    system.UnsetEnv("LC_CTYPE");
    stored.SoundOn = 0;
    stored.QuoteToEditor = "Y";
    stored.QuoteStyle = 2;
    stored.HeaderFormWhen = 0;
    stored.TaglineOn = 1;
    stored.AutoTagline = 0;
    stored.TaglineTable = {"Tag line"};
    stored.TaglineCount = 1;
    stored.CurrentTagline = 1;

    // The editor: the quote (when there is one) and then the prepared text
    // go into the message file; what it was given is noted.
    stored.EditorCommand = WriteShellScript(root / "editor.sh",
                                            "echo \"$@\" >> '" + (root / "args") + "'\n"
                                            "[ -n \"$2\" ] && [ -f \"$2\" ] && cat \"$2\" >> \"$1\"\n"
                                            "cat '" + (root / "text") + "' >> \"$1\"\n");
    WriteFile(root / "text", "My answer.\n");
  }

  // DEMO.QWK holding one message in one conference, the long values and
  // marks written the way `form` says.
  void WritePacketOf(const qwkgen::Message& message, int conference = 0,
                     qwkgen::LongHeaders form = qwkgen::LongHeaders::kHeadersDat) {
    qwkgen::PacketSpec packet = MainBoardPacket({message}, conference);
    packet.long_headers = form;
    ASSERT_TRUE(WriteMailPacket(packet));
  }

};

TEST_F(ComposeRunTest, ReplyNewMessageKillAndReEditThroughTheKeys) {
  qwkgen::Message message = LunchMessage();
  message.lines = {"caf\x82 \xAB \xDA\xC4\xBF"};  // café ½ and a box corner, line and corner
  qwkgen::PacketSpec packet = MainBoardPacket({message});
  packet.conferences.push_back({1, "Empty", {}});
  ASSERT_TRUE(WriteMailPacket(packet));

  RecordingTerminal terminal;
  terminal.Key(key::kF10).Key(key::kEnter).Key(' ');  // start screen, packet list, message count screen
  terminal.Type("R").Key(key::kF9);                   // reply: the form as filled in, then the editor
  terminal.Type("E").Key(key::kF9);                   // new message: To becomes ALL, the subject is missing
  terminal.Type("New topic").Key(key::kF9);
  terminal.Type("K");                                 // refused outside Replies; the note stays
  terminal.Type("Q");                                 // the list, on conference 0
  terminal.Key(key::kUp).Key(key::kEnter);            // Replies, all read: on the last, the message to ALL
  terminal.Type("R").Key(key::kF9);                   // edited again: saved anew, the old one killed
  terminal.Type("-");                                 // the reply to JOHN Q SMITH
  terminal.Type("K");                                 // killed
  terminal.Type("K");                                 // restored
  terminal.Type("Q");
  terminal.Key(key::kEsc);                            // the list: to the main menu
  terminal.Type("E");                                 // Exit & save replies
  terminal.Key(key::kEsc);                            // packet list: end of the run

  ASSERT_EQ(RunWith(terminal, {"-e"}), 0);
  EXPECT_EQ(terminal.PendingKeys(), 0u);
  EXPECT_TRUE(terminal.SawText("You can only kill replies"));
  EXPECT_TRUE(terminal.SawText("KILLED"));

  // The editor was given the message file and, for the reply, the quote.
  const std::string message_file = stored.MessageFileName;
  const std::string with_quote = message_file + " " + stored.QuoteFileName + "\n";
  EXPECT_EQ(ReadFile(root / "args"), with_quote + message_file + "\n" + with_quote);

  // The reply packet holds the reply file without the killed reply: the
  // reply (killed and restored) and the new message as edited again.
  std::string file = Unpacked(stored.ReplyDir + "DEMO.REP", "DEMO.MSG");
  ASSERT_EQ(file.size(), 128u * 5) << file;
  EXPECT_EQ(file.substr(0, 128), Padded("DEMO", 128));
  std::string reply = file.substr(128, 256);
  EXPECT_EQ(reply.substr(0, 21), " 0      06-15-9412:00");
  EXPECT_EQ(reply.substr(21, 75), Padded("JOHN Q SMITH") + Padded("TEST USER") + Padded("Lunch"));
  EXPECT_EQ(reply.substr(96, 26), std::string(12, ' ') + "7       " + "2     ");
  EXPECT_EQ(static_cast<std::uint8_t>(reply[122]), 0xE1) << "killed and restored";
  EXPECT_EQ(reply.substr(123, 5), std::string("\0\0", 2) + "   ");
  std::string text = "JQ>caf\x82 \xAB \xDA\xC4\xBF\xE3My answer.\xE3---\xE3 \xFE QP 1.38 \xFE Tag line\xE3";
  EXPECT_EQ(reply.substr(128), Padded(text, 128));

  // Edited again: the old text without its tag block, then the editor's.
  std::string again = file.substr(384, 256);
  EXPECT_EQ(again.substr(21, 75), Padded("ALL") + Padded("TEST USER") + Padded("New topic"));
  EXPECT_EQ(again.substr(108, 8), std::string(8, ' '));
  EXPECT_EQ(static_cast<std::uint8_t>(again[122]), 0xE1);
  EXPECT_EQ(again.substr(128, 60), Padded("My answer.\xE3My answer.\xE3---\xE3 \xFE QP 1.38 \xFE Tag line\xE3", 60));
  EXPECT_FALSE(fs::exists(InWork(stored.MessageFileName)));
  EXPECT_FALSE(fs::exists(InWork(stored.QuoteFileName)));
  // The message answered carries the replied flag.
  EXPECT_EQ(ReadFile(InWork("000.RD")), "\x09");
}

// A reply's conference bytes are the plain little-endian word: a board
// that files by the binary number when the number field reads 0 must not
// see a blank high byte (20h, conference 8192 and up) below 256. On the
// way the user is told that a cancelled entry saved nothing, that a reply
// was saved, and where the reply packet went.
TEST_F(ComposeRunTest, ReplyConferenceBytesAreThePlainWord) {
  for (const int conference : {0, 255}) {
    SCOPED_TRACE(conference);
    fs::remove_all(stored.ReplyDir);
    fs::create_directories(stored.ReplyDir);
    WritePacketOf(LunchMessage(), conference);

    RecordingTerminal terminal;
    terminal.Key(key::kF10).Key(key::kEnter).Key(' ');
    terminal.Type("R").Key(key::kEsc);  // cancelled at the form
    terminal.Type("R").Key(key::kF9);
    terminal.Type("Q").Key(key::kEsc).Type("E").Key(key::kEsc);
    ASSERT_EQ(RunWith(terminal, {"-e"}), 0);
    EXPECT_EQ(terminal.PendingKeys(), 0u);
    // The user is told what each entry and the end of the packet came to.
    EXPECT_TRUE(terminal.SawText("Nothing was saved"));
    EXPECT_TRUE(terminal.SawText("Reply saved: 1 reply"));
    EXPECT_TRUE(terminal.SawText("Reply packet " + stored.ReplyDir + "DEMO.REP: 1 reply"));

    const std::string file = Unpacked(stored.ReplyDir + "DEMO.REP", "DEMO.MSG");
    ASSERT_GE(file.size(), 128u * 3) << file;
    const std::string reply = file.substr(128, 128);
    EXPECT_EQ(reply.substr(1, 7), Padded(std::to_string(conference), 7));
    EXPECT_EQ(static_cast<std::uint8_t>(reply[123]), conference);
    EXPECT_EQ(static_cast<std::uint8_t>(reply[124]), 0x00);
  }
}

// A classic board (no HEADERS.DAT, no kludge lines in its messages, no
// word of QWKE) gets its reply packet as it always did, byte for byte: the
// reply file as stored in testdata/replies, nothing beside it.
TEST_F(ComposeRunTest, AClassicBoardsReplyPacketStaysAsItWas) {
  qwkgen::Message message = LunchMessage();
  message.subject = "Lunch at the cafe on the corner";
  message.lines = {"Hello.", "Shall we meet at the caf\x82?"};
  WritePacketOf(message, 3, qwkgen::LongHeaders::kNone);

  RecordingTerminal terminal;
  terminal.Key(key::kF10).Key(key::kEnter).Key(' ');
  terminal.Type("R").Key(key::kF9);
  terminal.Type("Q").Key(key::kEsc).Type("E").Key(key::kEsc);
  ASSERT_EQ(RunWith(terminal, {"-e"}), 0);
  EXPECT_EQ(terminal.PendingKeys(), 0u);
  const std::string expected_file = std::string(QP_SOURCE_DIR) + "/testdata/replies/classic-reply.msg";
  const std::string packed = Unpacked(stored.ReplyDir + "DEMO.REP", "DEMO.MSG");
  EXPECT_EQ(packed, ReadFile(expected_file));
  EXPECT_EQ(Unpacked(stored.ReplyDir + "DEMO.REP", "HEADERS.DAT"), "missing");
  if (std::getenv("QP_WRITE_EXPECTED") != nullptr) WriteFile(expected_file, packed);
}

// The packet opened again after a reply: the old reply packet is unpacked
// into the run, its HEADERS.DAT kept for its reply (never over the mail
// packet's own, whose long subject still shows), and the next reply packet
// carries the headers of both replies.
TEST_F(ComposeRunTest, AnOldReplyPacketsHeadersTravelAgain) {
  stored.UnpackReplies = 1;
  stored.RepliesInPacket = 0;
  const std::string long_subject = "A subject far longer than the twenty-five characters of the header";
  qwkgen::Message message = LunchMessage();
  message.long_subject = long_subject;
  message.message_id = "<7.demo@bbs.example>";
  WritePacketOf(message);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    RecordingTerminal terminal;
    terminal.Key(key::kF10).Key(key::kEnter);
    if (run == 0) terminal.Key(' ');  // the message count screen, on the first opening only
    if (run == 1) terminal.Type("Y");  // read the message, all read, again
    terminal.Type("R").Key(key::kF9);
    terminal.Type("Q").Key(key::kEsc).Type("E").Key(key::kEsc);
    ASSERT_EQ(RunWith(terminal, {"-e"}), 0);
    EXPECT_EQ(terminal.PendingKeys(), 0u);
    EXPECT_TRUE(terminal.SawText("Subj: " + long_subject));  // the reader's header, from the mail packet's file
  }
  const auto sections = ParseHeadersDat(Unpacked(stored.ReplyDir + "DEMO.REP", "HEADERS.DAT"));
  const std::string file = Unpacked(stored.ReplyDir + "DEMO.REP", "DEMO.MSG");
  ASSERT_EQ(file.size(), 128u * 5) << file;
  ASSERT_EQ(sections.size(), 2u);
  for (const std::uint32_t offset : {128u, 384u}) {
    EXPECT_EQ(sections.at(offset).subject, long_subject) << offset;
    EXPECT_EQ(sections.at(offset).in_reply_to, "<7.demo@bbs.example>") << offset;
  }
}

// A reply edited again in the Replies conference keeps what the first one
// said beyond its header: the whole subject and the message it answers.
TEST_F(ComposeRunTest, AReplyEditedAgainKeepsItsLongValues) {
  const std::string long_subject = "A subject far longer than the twenty-five characters of the header";
  qwkgen::Message message = LunchMessage();
  message.long_subject = long_subject;
  message.message_id = "<7.demo@bbs.example>";
  WritePacketOf(message);
  RecordingTerminal terminal;
  terminal.Key(key::kF10).Key(key::kEnter).Key(' ');  // start screen, packet list, message count screen
  terminal.Type("R").Key(key::kF9);                   // the reply
  terminal.Type("Q").Key(key::kUp).Key(key::kEnter);  // Replies
  terminal.Type("R").Key(key::kF9);                   // edited again, the old one killed
  terminal.Type("Q").Key(key::kEsc).Type("E").Key(key::kEsc);
  ASSERT_EQ(RunWith(terminal, {"-e"}), 0);
  EXPECT_EQ(terminal.PendingKeys(), 0u);

  const std::string file = Unpacked(stored.ReplyDir + "DEMO.REP", "DEMO.MSG");
  ASSERT_EQ(file.size(), 128u * 3) << "the reply edited again only";
  const auto sections = ParseHeadersDat(Unpacked(stored.ReplyDir + "DEMO.REP", "HEADERS.DAT"));
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections.at(128).subject, long_subject);
  EXPECT_EQ(sections.at(128).in_reply_to, "<7.demo@bbs.example>");
}

// A reply holding characters code page 437 lacks ("€ Привет"): a board
// whose packet marks its messages UTF-8 gets it as UTF-8, lines ended by
// line feeds, with "Utf8: true" in its HEADERS.DAT section; any other board
// gets code page 437 with "?" for them, and the user is warned.
TEST_F(ComposeRunTest, AReplyInUtf8GoesAsUtf8OnlyToABoardThatMarksUtf8) {
  const std::string typed = "\xE2\x82\xAC \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // € Привет
  // A paragraph beginning with a letter beyond ASCII is the user's, not a
  // quote: asked about and wrapped, never cut.
  std::string paragraph = "\xE2\x82\xAC";
  for (int i = 0; i < 20; ++i) paragraph += " word" + std::to_string(i);
  WriteFile(root / "text", typed + "\n" + paragraph + "\n");
  for (const bool utf8_board : {true, false}) {
    SCOPED_TRACE(utf8_board);
    fs::remove_all(stored.ReplyDir);
    fs::create_directories(stored.ReplyDir);
    qwkgen::Message message = LunchMessage();
    message.utf8 = utf8_board;
    WritePacketOf(message, 0, utf8_board ? qwkgen::LongHeaders::kHeadersDat : qwkgen::LongHeaders::kNone);

    RecordingTerminal terminal;
    terminal.Key(key::kF10).Key(key::kEnter).Key(' ');
    terminal.Type("R").Key(key::kF9).Type("N");   // wrap the long line
    if (!utf8_board) terminal.Key(key::kEnter);  // the warning about "?"
    terminal.Type("Q").Key(key::kEsc).Type("E").Key(key::kEsc);
    ASSERT_EQ(RunWith(terminal, {"-e"}), 0);
    EXPECT_EQ(terminal.PendingKeys(), 0u);
    EXPECT_EQ(terminal.SawText("without a code page 437 form"), !utf8_board);

    const std::string file = Unpacked(stored.ReplyDir + "DEMO.REP", "DEMO.MSG");
    ASSERT_GE(file.size(), 128u * 3) << file;
    const std::string text = file.substr(256);
    const std::string expected = utf8_board ? "JQ>Hello.\n" + typed + "\n" : std::string("JQ>Hello.\xE3? ??????\xE3");
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    const char line_end = utf8_board ? '\n' : '\xE3';
    const std::string sent = utf8_board ? paragraph : "?" + paragraph.substr(3);
    std::string wrapped;
    for (const std::string& line : WrappedLine(sent, 80, utf8_board)) wrapped += line + line_end;
    const std::string tag = utf8_board ? "---\n \xE2\x96\xA0 QP 1.38 \xE2\x96\xA0 Tag line\n"
                                       : "---\xE3 \xFE QP 1.38 \xFE Tag line\xE3";
    EXPECT_EQ(text.substr(expected.size(), wrapped.size() + tag.size()), wrapped + tag);
    const std::string headers_dat = Unpacked(stored.ReplyDir + "DEMO.REP", "HEADERS.DAT");
    if (utf8_board) {
      const auto sections = ParseHeadersDat(headers_dat);
      ASSERT_EQ(sections.count(128), 1u) << headers_dat;
      EXPECT_TRUE(sections.at(128).utf8);
    } else {
      EXPECT_EQ(headers_dat, "missing");
    }
  }
}

// A paragraph written on one long line, answered N at the long-line
// question: it travels wrapped at word boundaries, every word kept.
TEST_F(ComposeRunTest, LongLinesAnsweredNoAreWrappedNotCut) {
  std::string paragraph;
  for (int i = 0; i < 40; ++i) paragraph += "word" + std::to_string(i) + " ";
  paragraph.pop_back();
  WriteFile(root / "text", paragraph + "\n");
  stored.QuoteToEditor = "N";
  WritePacketOf(LunchMessage());

  RecordingTerminal terminal;
  terminal.Key(key::kF10).Key(key::kEnter).Key(' ');
  terminal.Type("R").Key(key::kF9).Type("N");
  terminal.Type("Q").Key(key::kEsc).Type("E").Key(key::kEsc);
  ASSERT_EQ(RunWith(terminal, {"-e"}), 0);
  EXPECT_EQ(terminal.PendingKeys(), 0u);
  EXPECT_TRUE(terminal.SawText("Line found longer than 78 chars"));

  const std::string file = Unpacked(stored.ReplyDir + "DEMO.REP", "DEMO.MSG");
  ASSERT_GE(file.size(), 128u * 3) << file;
  const std::string text = file.substr(256);
  const std::string body = text.substr(0, text.find("---\xE3"));
  std::string words;
  std::size_t start = 0;
  for (std::size_t end = body.find('\xE3'); end != std::string::npos; end = body.find('\xE3', start)) {
    const std::string line = body.substr(start, end - start);
    EXPECT_LE(line.size(), 80u) << line;
    words += (words.empty() ? "" : " ") + line;
    start = end + 1;
  }
  EXPECT_EQ(words, paragraph);
}

// A reply to a message whose From and Subject are longer than the header's
// 25 characters, and a new message with a subject typed longer. A board
// that reads QWKE kludge lines (it says so in TOREADER.EXT or DOOR.ID, or
// its own messages carry them) gets the whole values as kludge lines
// before the text; a board whose packet carries HEADERS.DAT gets a
// HEADERS.DAT in the reply packet, keyed by each reply's header offset,
// with the whole values and the Message-ID of the message answered; both
// keep the 25-character fields cut from the values. Any other board gets
// the fields only, the text as it always was.
TEST_F(ComposeRunTest, LongValuesOfAReplyGoWhereTheBoardTakesThem) {
  const std::string long_from = "JOHN Q SMITH OF THE VERY LONG NAMES CLUB";
  const std::string long_subject = "A subject far longer than the twenty-five characters of the header";
  const std::string typed_subject = "New topic typed longer than the field";  // 37 characters
  const std::string message_id = "<7.demo@bbs.example>";
  struct Case {
    const char* name;
    qwkgen::LongHeaders form;
    std::vector<std::pair<std::string, std::string>> door_files;
    bool kludges, headers_dat;
  };
  const std::string classic_door_id = "DOOR = Demo door\r\nCONTROLNAME = DEMO\r\nCONTROLTYPE = ADD\r\n";
  const std::vector<Case> cases = {
      {"HEADERS.DAT, TOREADER.EXT", qwkgen::LongHeaders::kHeadersDat, {{"TOREADER.EXT", "ALIAS NONE\r\n"}}, true, true},
      {"kludges, DOOR.ID naming QWKE", qwkgen::LongHeaders::kQwkeKludges,
       {{"DOOR.ID", classic_door_id + "controltype = qwke\r\n"}}, true, false},
      {"HEADERS.DAT, classic DOOR.ID", qwkgen::LongHeaders::kHeadersDat, {{"DOOR.ID", classic_door_id}}, false, true},
      {"kludges, nothing said", qwkgen::LongHeaders::kQwkeKludges, {}, true, false},
      {"classic", qwkgen::LongHeaders::kNone, {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool long_values = c.kludges || c.headers_dat;
    fs::remove_all(stored.PacketDir);
    fs::remove_all(stored.ReplyDir);
    fs::create_directories(stored.PacketDir);
    fs::create_directories(stored.ReplyDir);
    qwkgen::PacketSpec packet;
    packet.long_headers = c.form;
    packet.door_files = c.door_files;
    qwkgen::Message message;
    message.number = 7;
    message.long_from = long_from;
    message.long_subject = long_subject;
    message.message_id = message_id;
    message.lines = {"Hello."};
    packet.conferences = {{0, "Main Board", {message}}};
    ASSERT_TRUE(WriteMailPacket(packet));

    RecordingTerminal terminal;
    terminal.Key(key::kF10).Key(key::kEnter).Key(' ');
    terminal.Type("R").Key(key::kF9);                        // the reply as the form shows it
    terminal.Type("E").Key(key::kF9).Type(typed_subject).Key(key::kF9);
    terminal.Type("Q").Key(key::kEsc).Type("E").Key(key::kEsc);
    ASSERT_EQ(RunWith(terminal, {"-e"}), 0);
    EXPECT_EQ(terminal.PendingKeys(), 0u);
    // The form shows as much of the long subject as its row has room for
    // (the reader's header shows it whole whatever the board takes).
    bool form_shows_it = false;
    for (const std::string& screen : terminal.texts_at_keys) {
      form_shows_it = form_shows_it || (screen.find(" Message Information ") != std::string::npos &&
                                        screen.find("Subj: " + long_subject.substr(0, 39)) != std::string::npos);
    }
    EXPECT_EQ(form_shows_it, long_values && c.form != qwkgen::LongHeaders::kNone);

    std::string file = Unpacked(stored.ReplyDir + "DEMO.REP", "DEMO.MSG");
    ASSERT_GE(file.size(), 128u * 5) << file;
    std::string reply = file.substr(128, 128);
    EXPECT_EQ(reply.substr(21, 75), long_from.substr(0, 25) + Padded("TEST USER") + long_subject.substr(0, 25));
    const std::string kludges =
        "To: " + long_from + "\xE3" + "Subject: " + long_subject + "\xE3\xE3";
    const std::string quote_start = "JQ>Hello.\xE3";
    std::string text = file.substr(256, 256);
    EXPECT_EQ(text.substr(0, c.kludges ? kludges.size() + quote_start.size() : quote_start.size()),
              (c.kludges ? kludges : "") + quote_start);

    const std::size_t second = 128 * (1 + std::stoul(reply.substr(116, 6)));
    ASSERT_GE(file.size(), second + 256);
    std::string fresh = file.substr(second, 256);
    // The 25-character field: the value cut for a board that takes long
    // values; for any other board the field took 25 characters and
    // refused the rest. Never running into the password.
    EXPECT_EQ(fresh.substr(71, 25), typed_subject.substr(0, 25));
    EXPECT_EQ(fresh.substr(96, 12), std::string(12, ' '));
    const std::string fresh_text =
        (c.kludges ? "Subject: " + typed_subject + "\xE3\xE3" : std::string()) + "My answer.\xE3";
    EXPECT_EQ(fresh.substr(128, fresh_text.size()), fresh_text);

    // HEADERS.DAT, keyed by where each header starts in the packed file.
    const std::string headers_dat = Unpacked(stored.ReplyDir + "DEMO.REP", "HEADERS.DAT");
    if (!c.headers_dat) {
      EXPECT_EQ(headers_dat, "missing");
      continue;
    }
    const auto sections = ParseHeadersDat(headers_dat);
    ASSERT_EQ(sections.size(), 2u) << headers_dat;
    ExtendedHeader answered{long_from, "TEST USER", long_subject, false, "", message_id};
    EXPECT_EQ(sections.at(128), answered) << headers_dat;
    EXPECT_EQ(sections.at(static_cast<std::uint32_t>(second)), (ExtendedHeader{"ALL", "TEST USER", typed_subject, false}))
        << headers_dat;
  }
}

// A reply saved while the reply file cannot grow (its disk full, or its
// directory turned read-only): the user is told why, nothing is counted or
// packed, the text is kept in a copy outside the work directory (never in
// the message file, where it would start the next entry), and the run ends
// normally.
TEST_F(ComposeRunTest, AReplyThatCannotBeSavedIsReportedAndItsTextKept) {
  struct Case {
    const char* name;
    FileOperation operation;
    int error;
    const char* told;
  };
  const Case cases[] = {
      {"disk full", FileOperation::kWrite, ENOSPC, "No space left on device"},
      {"read-only", FileOperation::kOpen, EROFS, "Read-only file system"},
  };
  const qwkgen::PacketSpec packet = MainBoardPacket({LunchMessage()});
  for (const Case& c : cases) {
    fs::current_path(root.path() / "start");  // a run ends in its work directory
    fs::remove_all(root.path() / "start" / "WORK");
    ASSERT_TRUE(WriteMailPacket(packet));
    RecordingTerminal terminal;
    terminal.Key(key::kF10).Key(key::kEnter).Key(' ');
    terminal.Type("R").Key(key::kF9);  // the form, then the editor; the save fails
    terminal.Key(key::kEnter);         // the warning
    terminal.Type("Q").Key(key::kEsc).Type("E").Key(key::kEsc);
    int code = -1;
    {
      ScopedFileFault fault(FileFault{InWork("DEMO.MSG"), c.operation, c.error, 0});
      code = RunWith(terminal, {"-e"});
    }
    EXPECT_EQ(code, 0) << c.name;
    EXPECT_EQ(terminal.PendingKeys(), 0u) << c.name;
    EXPECT_TRUE(terminal.SawText(c.told)) << c.name;
    EXPECT_TRUE(terminal.SawText("the text is kept in")) << c.name;
    EXPECT_FALSE(fs::exists(InWork(stored.MessageFileName))) << c.name;
    // The work directory is emptied at the end or the next start: the copy
    // waits beside the reply packets.
    EXPECT_NE(ReadFile(stored.ReplyDir + "DEMO.TXT.UNSAVED").find("My answer."), std::string::npos) << c.name;
    fs::remove(stored.ReplyDir + "DEMO.TXT.UNSAVED");
    EXPECT_EQ(ReadFile(InWork("DEMO.MSG")), Padded("DEMO", 128)) << c.name;
    EXPECT_FALSE(fs::exists(stored.ReplyDir + "DEMO.REP")) << c.name;
  }
}

}  // namespace
