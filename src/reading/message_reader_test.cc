/*
 * Drives MessageReader through a recording terminal. Each test queues keys, runs the reader on a
 * packet built from a spec or from hand-made files, and then checks what the terminal and files
 * show: the message numbers shown, the screens captured at each key wait, the sounds and pauses,
 * and the flag file's bytes. MessageReaderTest reads a five-message "Cooking" conference.
 * ReaderEntryTest adds an editor script and quoting settings for replies and new messages.
 * DamagedConferenceTest writes the message and index files itself to plant bad offsets and block
 * counts. As traced in these tests, flag byte 0x01 is read, 0x02 is marked and 0x08 is replied,
 * combined by OR.
 */
#include "reading/message_reader.h"


#include <filesystem>

#include <gtest/gtest.h>

#include "app/fatal_exit.h"
#include "compose/address_book.h"
#include "packet/indexes.h"
#include "testing/reading_fixture.h"
#include "testing/screen_asserts.h"
#include "ui/keys.h"
#include "ui/text_codes.h"

namespace {

using Numbers = std::vector<std::string>;

// The first text line carries the number, so each message's text differs. Every message is from
// SAM SENDER, which the reply and address book tests look for.
qwkgen::Message Msg(long number, const std::string& subject, const std::string& to = "ALL") {
  qwkgen::Message message;
  message.number = number;
  message.subject = subject;
  message.to = to;
  message.from = "SAM SENDER";
  message.lines = {"Message " + std::to_string(number) + ".", "Second line."};
  return message;
}

// Conference 1 "Cooking": subjects X Y X Z Y in index order (numbers 100 to
// 104), so subject order reads 100 102 101 104 103. Message 101 is to the
// user, which also makes it the Personal conference's one message.
qwkgen::PacketSpec TestPacket() {
  qwkgen::PacketSpec contents;
  contents.user = "JOHN DOE";
  // Main is empty and Cooking sits at slot 1, so Read(1, ...) and the flag file 001.RD refer to
  // it. Subject order here ignores case: 102's "x" follows 100's "X".
  contents.conferences = {{0, "Main", {}},
                      {1, "Cooking", {Msg(100, "X"), Msg(101, "Y", "JOHN DOE"), Msg(102, "x", "BOB"),
                                      Msg(103, "Z"), Msg(104, "Y", "BOB")}}};
  return contents;
}

class MessageReaderTest : public testing::Test {
 protected:
  // Sound is off so that `sounds` records only the tests that turn it on. Tests that need other
  // contents call OpenPacket again with their own spec.
  MessageReaderTest() {
    work.OpenPacket(TestPacket());
    program().config.SoundOn = 0;
  }
  Program& program() { return work.program(); }
  RecordingTerminal& terminal() { return work.terminal(); }
  void Keys(const std::vector<int>& keys) {
    for (int key : keys) terminal().Key(key);
  }
  // The test passes "DEMO" as the board id, so the reply file is DEMO.MSG. The check on pending
  // keys makes each key list exact: the test fails if the reader stops before using every key. It
  // also fails if the reader asks for more keys than were queued.
  void Read(int slot, const std::vector<int>& keys) {
    Keys(keys);
    EndRunIfAskedFor(program(), MessageReader(program(), slot, "DEMO"));
    EXPECT_EQ(terminal().PendingKeys(), 0u);
  }
  // One byte per message in index order, so byte 0 is 100 and byte 4 is 104, whatever the thread
  // order.
  std::string Flags(const std::string& name = "001.RD") { return ReadFile(work.Path(name)); }

  ReadingWorkDir work;
};

// Going past the last message with the fifth '+' ends the conference. Every message shown gets
// 0x01. No 001.THD is left in the work directory.
TEST_F(MessageReaderTest, ReadsInSubjectOrderAndFlagsEveryMessageLeft) {
  Read(1, {'+', '+', '+', '+', '+'});
  EXPECT_EQ(work.ShownNumbers(), (Numbers{"100", "102", "101", "104", "103"}));
  EXPECT_EQ(Flags(), std::string(5, '\x01'));
  EXPECT_FALSE(std::filesystem::exists(work.Path("001.THD")));
  EXPECT_EQ(program().console.RowText(1), std::string(80, ' '));  // the screen is cleared
}

// Thirty words of about seven characters make roughly 200 characters, so the line wraps over
// several rows of the text window (rows 6 to 24). The tab after "a" pads to column 8, which gives
// seven spaces.
TEST_F(MessageReaderTest, LongLinesWrapInTheTextWindowAndTabsExpand) {
  qwkgen::PacketSpec contents = TestPacket();
  std::string long_line;
  for (int i = 0; i < 30; ++i) long_line += "word" + std::to_string(i) + " ";
  contents.conferences[1].messages[0].lines = {long_line + "end", "a\tb"};
  work.OpenPacket(contents);
  Read(1, {'Q'});
  const Console& screen = terminal().screens_at_keys.back();
  std::string shown;
  for (int row = 6; row <= 24; ++row) shown += screen.RowText(row) + "|";
  EXPECT_NE(shown.find("word0 word1"), std::string::npos) << shown;
  EXPECT_NE(shown.find("word29 end"), std::string::npos) << shown;
  EXPECT_NE(shown.find("a       b"), std::string::npos) << shown;
}

TEST_F(MessageReaderTest, StartsAtTheFirstUnreadMessage) {
  // Bytes 0 and 2 (messages 100 and 102) are the first two in thread order. The first unread one
  // in thread order is therefore 101, and showing it sets byte 1.
  WriteFile(work.Path("001.RD"), std::string("\x01\x00\x01\x00\x00", 5));  // positions 0 and 1 read
  Read(1, {'Q'});
  EXPECT_EQ(work.ShownNumbers(), (Numbers{"101"}));
  EXPECT_EQ(Flags(), std::string("\x01\x01\x01\x00\x00", 5));
}

TEST_F(MessageReaderTest, AllReadAsksQuestionZero) {
  WriteFile(work.Path("001.RD"), std::string(5, '\x01'));
  // With every message read, the reader asks before starting. 'Y' reads again from 100. In the
  // second run, 'N' shows nothing and leaves the read-and-replied bytes (0x09) untouched.
  Read(1, {'Y', 'Q'});
  EXPECT_EQ(work.ShownNumbers(), (Numbers{"100"}));
  EXPECT_EQ(program().config.ReadAll, 0);  // put back when the reader ends

  WriteFile(work.Path("001.RD"), std::string(5, '\x09'));
  terminal().screens_at_keys.clear();
  Read(1, {'N'});
  EXPECT_TRUE(work.ShownNumbers().empty());
  EXPECT_EQ(Flags(), std::string(5, '\x09'));
}

// Reading a conference again is this reading's choice, not a setting: while
// the reader runs, and so when the run ends inside it (here the keys run
// out at the first message), the configuration that an exit would write
// back holds ReadAll as the user set it.
TEST_F(MessageReaderTest, ReadingAgainLeavesTheConfigurationAsItWas) {
  WriteFile(work.Path("001.RD"), std::string(5, '\x01'));
  Keys({'Y'});
  // ScriptExhausted escapes from the key wait at message 100. ReadAll is checked while the run is
  // cut short, not after an orderly return.
  EXPECT_THROW(MessageReader(program(), 1, "DEMO"), ScriptExhausted);
  EXPECT_EQ(work.ShownNumbers(), (Numbers{"100"}));
  EXPECT_EQ(program().config.ReadAll, 0);
}

TEST_F(MessageReaderTest, ReverseStartsAtTheEndAndPlusMovesBack) {
  // ReadDirection 0 is the reverse direction. The reader starts at 103, the last in thread order;
  // '+' steps back to 104 and then 101, and '-' steps forward to 104. Row 2 names the direction.
  program().config.ReadDirection = 0;
  Read(1, {'+', '+', '-', key::kEsc});
  EXPECT_EQ(work.ShownNumbers(), (Numbers{"103", "104", "101", "104"}));
  EXPECT_NE(terminal().screens_at_keys.back().RowText(2).find("REVERSE -\xAF"), std::string::npos);
}

// In reverse the reader starts at the last message in thread order and
// steps back over read ones to the first unread it meets; thread order
// here is 100 102 101 104 103, the flags are by index (100 to 104).
TEST_F(MessageReaderTest, ReverseStartsOnTheLastUnreadInThreadOrder) {
  const struct Case {
    const char* flags;
    const char* shown;
  } cases[] = {
      {"\x01\x01\x00\x01\x01", "102"},  // only 102 unread: three steps back
      {"\x00\x01\x00\x01\x00", "104"},  // the last in index order is not the start
      {"\x00\x01\x01\x01\x01", "100"},  // only the first in thread order is unread
      {"\x01\x01\x01\x00\x01", "103"},  // the last in thread order itself
  };
  // Each round clears the captured screens, so ShownNumbers holds only that run. Each round also
  // rewrites the flag file, because every run writes its flags back.
  program().config.ReadDirection = 0;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.shown);
    terminal().screens_at_keys.clear();
    WriteFile(work.Path("001.RD"), std::string(test.flags, 5));
    Read(1, {'Q'});
    EXPECT_EQ(work.ShownNumbers(), (Numbers{test.shown}));
  }
}

TEST_F(MessageReaderTest, PreviousOnTheFirstMessageEndsTheConference) {
  // '-' on message 100 ends the conference at once. Only 100 is flagged.
  Read(1, {'-'});
  EXPECT_EQ(Flags(), std::string("\x01\x00\x00\x00\x00", 5));
}

TEST_F(MessageReaderTest, GoBackFollowsTheLastStep) {
  // After "-" in FORWARD, G moves forward again.
  Read(1, {'+', '+', '-', 'G', 'Q'});
  EXPECT_EQ(work.ShownNumbers(), (Numbers{"100", "102", "101", "102", "101"}));
}

TEST_F(MessageReaderTest, GoBackStopsAtEitherEnd) {
  program().config.SoundOn = 1;
  // '+' moves to 102 and G goes back to 100. The second G has nothing before 100, so it beeps once
  // and shows nothing new.
  Read(1, {'+', 'G', 'G', 'Q'});
  EXPECT_EQ(work.ShownNumbers(), (Numbers{"100", "102", "100"}));
  EXPECT_EQ(std::count(terminal().sounds.begin(), terminal().sounds.end(), 1), 1);

  terminal().screens_at_keys.clear();
  terminal().sounds.clear();
  WriteFile(work.Path("001.RD"), std::string("\x01\x01\x01\x01\x00", 5));  // only 104 (position 3) unread
  // The reader starts on 104, and '_' goes back to 101. Since the last step was backwards, G moves
  // forward: first to 104, then to 103. The third G is past the end, so it gives the one beep.
  Read(1, {'_', 'G', 'G', 'G', 'Q'});
  EXPECT_EQ(work.ShownNumbers(), (Numbers{"104", "101", "104", "103"}));
  EXPECT_EQ(std::count(terminal().sounds.begin(), terminal().sounds.end(), 1), 1);
}

TEST_F(MessageReaderTest, SpaceAndEnterRepeatTheLastCommand) {
  // No command has been given yet, so Space acts as next (100 to 102). Enter repeats that (101).
  // After '-' goes to 102, Space repeats '-' and reaches 100.
  Read(1, {' ', key::kEnter, '-', ' ', 'Q'});
  EXPECT_EQ(work.ShownNumbers(), (Numbers{"100", "102", "101", "102", "100"}));
}

TEST_F(MessageReaderTest, MarkTogglesAndCountsMarkEvents) {
  // M three times leaves 100 marked: the count goes +1, -1, +1. Moving away with '+' and back with
  // '-' loads 100 again while it is marked, which adds one more. Byte 0 is read plus marked
  // (0x03). Row 3 shows the mark.
  Read(1, {'M', 'M', 'M', '+', '-', 'Q'});
  EXPECT_EQ(Flags()[0], '\x03');
  // One for the M that marked, minus one, plus one, plus one when it came back.
  EXPECT_EQ(program().MarkedCount, 2);
  EXPECT_NE(terminal().screens_at_keys.back().RowText(3).find("YES \xFB M"), std::string::npos);
}

// The status line of the screen at key wait i, its first 30 characters.
std::string StatusAt(const RecordingTerminal& terminal, std::size_t i) {
  // If the row is all spaces, find_last_not_of gives npos, and npos + 1 wraps to 0, so the result
  // is empty. The index is that of the key wait: 0 is the first screen shown.
  std::string row = terminal.screens_at_keys.at(i).RowText(25).substr(0, 30);
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

TEST_F(MessageReaderTest, KillIsRefusedOutsideRepliesAndTheNoteStaysOnTheRedrawnMessage) {
  program().config.SoundOn = 1;
  // K in an ordinary conference only beeps and sets the note. Byte 122 of the first message header
  // in MESSAGES.DAT keeps the value it had. The note shows on the screen of key wait 1.
  Read(1, {'K', 'Q'});
  EXPECT_EQ(terminal().sounds, (std::vector<int>{1}));
  EXPECT_EQ(ReadFile(work.Path("MESSAGES.DAT")).substr(128 + 122, 1), "\xE1");
  EXPECT_EQ(StatusAt(terminal(), 1), " You can only kill replies");
}

TEST_F(MessageReaderTest, GoBackNotesAtEitherEndStayUntilTheNextKey) {
  // G on the first message (the last step was "+"): "First Message", and
  // the page mark is back on the next message. Then to the last message,
  // one back with "-", and G twice: forward to the last, then past it.
  Read(1, {'G', '+', '+', '+', '+', '-', 'G', 'G', 'Q'});
  // Waits 0 to 8 show: 100, the note after G, then 102, 101, 104, 103, 104 after '-', 103 after
  // the first G, and the note after the second G. Wait 2 shows the note is gone after one key, and
  // wait 7 shows the same for the move forward.
  EXPECT_EQ(StatusAt(terminal(), 1), " First Message");
  EXPECT_EQ(StatusAt(terminal(), 2), " F1-Help");
  EXPECT_EQ(StatusAt(terminal(), 7), " F1-Help");
  EXPECT_EQ(StatusAt(terminal(), 8), " Last Message");
}

TEST_F(MessageReaderTest, KillTogglesAReplyInTheReplyFile) {
  std::vector<qwkgen::Reply> replies = {{1, Msg(0, "First")}, {1, Msg(0, "Second")}};
  WriteFile(work.Path("DEMO.MSG"), qwkgen::ReplyFileBytes("DEMO", replies));
  ReplyIndexBuild(program(), "DEMO");
  std::string before = ReadFile(work.Path("DEMO.MSG"));
  // The second reply starts after the 128-byte header block of the reply file and all of the first
  // reply's blocks. Byte 122 of its header is the one K changes.
  long second = 128 + qwkgen::BlockCount(replies[0].message) * 128;

  // Only the second reply's header byte may change. The file keeps its size and every byte before
  // that one is unchanged. The second K in the next run restores the file exactly.
  Read(kRepliesSlot, {'+', 'K', 'Q'});
  std::string after = ReadFile(work.Path("DEMO.MSG"));
  EXPECT_EQ(after.size(), before.size());
  EXPECT_EQ(static_cast<std::uint8_t>(after[second + 122]), 0xE2);
  EXPECT_EQ(after.substr(0, second + 122), before.substr(0, second + 122));
  EXPECT_NE(terminal().screens_at_keys.back().RowText(3).find("KILLED"), std::string::npos);

  // Both replies are read now, so the reader starts on the last one.
  Read(kRepliesSlot, {'K', 'Q'});
  EXPECT_EQ(ReadFile(work.Path("DEMO.MSG")), before);
}

TEST_F(MessageReaderTest, ThreadOrderMenuAndThreadJumps) {
  // F6: by addressee ALL(100,103) JOHN DOE(101) BOB(102,104).
  Read(1, {'T', key::kF6, '+', key::kCtrlPgDn, key::kCtrlPgDn, key::kCtrlPgDn, key::kCtrlPgUp, 'Q'});
  EXPECT_EQ(work.ShownNumbers(), (Numbers{"100", "103", "101", "102", "101"}));
  EXPECT_EQ(terminal().pauses, (std::vector<int>{500}));  // the third jump found no thread after
}

TEST_F(MessageReaderTest, BulkMarkingMarksEveryMessage) {
  // Bulk marking sets 0x02 on every message. Only 100 was shown, so only it also has the read bit
  // (0x03).
  Read(1, {'B', key::kF8, 'Q'});
  EXPECT_EQ(Flags(), std::string("\x03\x02\x02\x02\x02", 5));
}

TEST_F(MessageReaderTest, MessageListPicksAMessage) {
  // The list is in thread order (100, 102, 101), so two Downs and Enter pick 101. Message 102 is
  // never shown, so its byte stays 0.
  Read(1, {'I', key::kDown, key::kDown, key::kEnter, key::kIns, key::kEsc, 'Q'});
  EXPECT_EQ(work.ShownNumbers(), (Numbers{"100", "101"}));
  EXPECT_EQ(Flags(), std::string("\x01\x01\x00\x00\x00", 5));
}

TEST_F(MessageReaderTest, PrintGoesToThePrinterWithAFormFeed) {
  // The printer is a shell script named by QPRDR_PRINTER, which appends what it receives to
  // `printed`. The text lines end in CR LF, and each message is followed by a form feed.
  const std::string printer = WriteShellScript(work.Path("print"), PrinterAppendingTo(work.Path("printed")));
  work.system().SetEnv("QPRDR_PRINTER", printer);
  Read(1, {'P', 'Q'});
  std::string printed = ReadFile(work.Path("printed"));
  EXPECT_NE(printed.find("\r\nMessage 100.\r\nSecond line.\r\n\x0C"), std::string::npos);
  EXPECT_EQ(printed.back(), '\x0C');
}

TEST_F(MessageReaderTest, SaveAppendsToTheNamedFile) {
  // "@CONF@" in SaveDir becomes the conference name, so both saves append to Cooking.TXT. Saved
  // text has no form feed, unlike the printed text.
  program().config.SaveDir = work.Path("@CONF@.TXT");
  Read(1, {'S', key::kEnter, '+', 'S', key::kEnter, 'Q'});
  std::string saved = ReadFile(work.Path("Cooking.TXT"));
  std::size_t first = saved.find("Message 100.");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(saved.find("Message 102.", first), std::string::npos);
  EXPECT_EQ(saved.find('\x0C'), std::string::npos);
}

TEST_F(MessageReaderTest, HelpBoxKeysAreCarriedOut) {
  // The '+' typed in the help box moves to 102 as it would in the reader. The lowercase 'q' typed
  // in the help box ends the reader.
  Read(1, {key::kF1, '+', key::kF1, 'h', key::kEsc, key::kF1, 'q'});
  EXPECT_EQ(work.ShownNumbers(), (Numbers{"100", "102"}));
  bool help_shown = false;
  for (const Console& screen : terminal().screens_at_keys) {
    for (int row = 1; row <= 25; ++row) help_shown |= screen.RowText(row).find(" Reader Help ") != std::string::npos;
  }
  EXPECT_TRUE(help_shown);
}

TEST_F(MessageReaderTest, OtherKeysOnlyRedraw) {
  // '1' and '2' are among the keys the viewer returns, yet here they neither move nor flag
  // anything.
  Read(1, {'1', '2', 'Q'});
  EXPECT_EQ(work.ShownNumbers(), (Numbers{"100"}));
  EXPECT_EQ(Flags(), std::string("\x01\x00\x00\x00\x00", 5));
}

// Message entry from the reader, with an editor that writes one line.
class ReaderEntryTest : public MessageReaderTest {
 protected:
  ReaderEntryTest() {
    ConfigRecord& config = program().config;
    // The editor script appends "Answer.", so a saved reply always has text. WorkDir is the test's
    // directory, so MSG.TXT and QUOTE.TXT are made there.
    config.EditorCommand = WriteShellScript(work.Path("editor.sh"), EditorAppending("Answer."));
    config.MessageFileName = "MSG.TXT";
    config.QuoteFileName = "QUOTE.TXT";
    config.QuoteToEditor = "N";
    config.QuoteStyle = 1;
    config.QuoteHeader = 0;
    config.TaglineOn = 0;
    config.AddressBookFile = work.Path("ADDRESS.DAT");
    program().WorkDir = work.dir().path().string();
    program().CurrentConference = 1;
  }
  int Replies() { return program().ConferenceTable[kRepliesSlot].message_count; }
};

TEST_F(ReaderEntryTest, ReplySavedSetsTheRepliedFlag) {
  // The reply to 100 is saved with F9; the reply to 102 is dropped with Esc. The reply's header
  // holds the sender at offset 21 as its addressee, and "100" in the field at 108.
  Read(1, {'R', key::kF9, '+', 'R', key::kEsc, 'Q'});
  EXPECT_EQ(work.ShownNumbers(), (Numbers{"100", "102"}));
  EXPECT_EQ(Flags(), std::string("\x09\x00\x01\x00\x00", 5)) << "only the reply saved counts";
  EXPECT_EQ(Replies(), 1);
  std::string reply = ReadFile(work.Path("DEMO.MSG")).substr(128, 128);
  EXPECT_EQ(reply.substr(21, 10), "SAM SENDER");
  EXPECT_EQ(reply.substr(108, 8), "100     ");
  EXPECT_FALSE(std::filesystem::exists(work.Path("QUOTE.TXT"))) << "the cancelled reply's quote is gone";
}

TEST_F(ReaderEntryTest, QuoteFileHoldsTheMessageWithThePrefix) {
  program().config.QuoteToEditor = "Y";
  // The script copies its second argument, the quote file, before the editor runs. Each line then
  // shows the '>' prefix and the CR LF ending.
  WriteShellScript(work.Path("editor.sh"), "cp \"$2\" seen-quote\n" + EditorAppending("x"));
  Read(1, {'R', key::kF9, 'Q'});
  EXPECT_EQ(ReadFile(work.Path("seen-quote")), ">Message 100.\r\n>Second line.\r\n");
}

TEST_F(ReaderEntryTest, NewMessageGoesToTheConferenceOnScreenAndLeavesTheFlags) {
  // A new message started from Personal is filed under conference 1, where the message shown came
  // from, and is addressed to ALL. The Personal flag file gets only the read bit, with no replied
  // bit.
  Read(kPersonalSlot, {'E', key::kTab, 'N', 'e', 'w', key::kF9, 'Q'});
  EXPECT_EQ(work.ShownNumbers(), (Numbers{"101"}));
  EXPECT_EQ(Flags("PERSONAL.RD"), "\x01");
  std::string reply = ReadFile(work.Path("DEMO.MSG")).substr(128, 128);
  EXPECT_EQ(reply.substr(0, 8), " 1      ") << "the conference of the message, not Personal";
  EXPECT_EQ(reply.substr(21, 4), "ALL ");
}

TEST_F(ReaderEntryTest, AddressBookOpensOnTheSender) {
  AddressCard ann;
  ann.name = "ANN";
  WriteFile(work.Path("ADDRESS.DAT"), SerializeAddressCard(ann));
  // The book starts with one 512-byte card for ANN. A then F5 leaves a second card, whose name
  // field at offset 4 holds the sender followed by a NUL.
  Read(1, {'A', key::kF5, key::kEsc, 'Q'});
  std::string book = ReadFile(work.Path("ADDRESS.DAT"));
  ASSERT_EQ(book.size(), 1024u);
  EXPECT_EQ(book.substr(512 + 4, 11), std::string("SAM SENDER\0", 11));
}

TEST_F(MessageReaderTest, PersonalConferenceAndItsAlert) {
  program().config.SoundOn = 1;
  program().config.PersonalAlert = 1;
  // Row 4 shows the conference the message came from, number and name. The personal alert is sound
  // 2, played once.
  Read(kPersonalSlot, {'Q'});
  EXPECT_EQ(work.ShownNumbers(), (Numbers{"101"}));
  EXPECT_NE(terminal().screens_at_keys.back().RowText(4).find("(1) Cooking"), std::string::npos);
  EXPECT_EQ(std::count(terminal().sounds.begin(), terminal().sounds.end(), 2), 1);
  EXPECT_EQ(ReadFile(work.Path("PERSONAL.RD")), "\x01");
}

TEST(ReaderHelpTest, Lines) {
  const std::vector<std::string>& help = ReaderHelp();
  // Twenty entries: the title, the help lines ending in CR LF, and the closing line without CR LF.
  ASSERT_EQ(help.size(), 20u);
  EXPECT_EQ(help[0], " Reader Help ");
  EXPECT_EQ(help[2], " + - Next message               A - Address Book\r\n");
  EXPECT_EQ(help[4], " - - Previous message           C - Colours or their codes shown\r\n");
  EXPECT_EQ(help[7], "<Space> - Repeat last command   I - Look at an individual message\r\n");
  EXPECT_EQ(help[9], " J - Parent message and back    M - Mark for later archiving\r\n");
  EXPECT_EQ(help[14], "<Home> <End> - First, last page T - Thread order change\r\n");
  EXPECT_EQ(help[15], "<Ctrl-PgUp> - Previous thread   V - View or hide kludge lines\r\n");
  EXPECT_EQ(help[16], "<Ctrl-PgDn> - Next thread\r\n");
  EXPECT_EQ(help[19], "              <Esc> to exit this help screen");
}

// Damaged conferences: hand-made files.
class DamagedConferenceTest : public testing::Test {
 protected:
  DamagedConferenceTest() {
    Program& program = work.program();
    program.config.SoundOn = 0;
    // Slot 2 is named by hand because these tests write the message and index files themselves
    // rather than opening a built packet.
    program.ConferenceLimit = 5;
    program.ConferenceTable[2].name = "Damaged";
  }
  std::string Message(long number, const std::string& block_field, std::vector<std::string> lines = {"text"}) {
    qwkgen::Message message = Msg(number, "S");
    message.lines = std::move(lines);
    // The block count is given as raw header text, so a test can plant zero, letters, negatives or
    // counts past the end of the file.
    return MessageWithBlockField(message, 2, block_field);
  }

  ReadingWorkDir work;
};

TEST_F(DamagedConferenceTest, OffsetsPastTheEndAndOddBlockCounts) {
  // The four headers carry four bad block counts. Two further offsets point far past the end of
  // the file. All six '+' are used and six read flags are written, so every index entry is stepped
  // through.
  std::string messages = Message(1, "0     ") + Message(2, "ABC   ") + Message(3, "999999") + Message(4, "-3    ");
  work.WriteMessages(messages);
  std::vector<std::uint32_t> offsets;
  for (int i = 0; i < 4; ++i) offsets.push_back(128 + i * 256);
  offsets.push_back(1u << 31);
  offsets.push_back(0xFFFFFFFFu);
  work.WriteIndex(2, offsets);
  for (int i = 0; i < 6; ++i) work.terminal().Key('+');
  EndRunIfAskedFor(work.program(), MessageReader(work.program(), 2, "DEMO"));
  EXPECT_EQ(work.terminal().PendingKeys(), 0u);
  EXPECT_EQ(ReadFile(work.Path("002.RD")), std::string(6, '\x01'));
}

TEST_F(DamagedConferenceTest, IndexShorterThanItsCountReadsZeros) {
  work.WriteMessages(Message(1, "2     "));
  work.WriteIndex(2, {128});
  // The count says three, but the index holds one offset. All three positions are still stepped
  // through and flagged.
  work.program().ConferenceTable[2].message_count = 3;
  for (int i = 0; i < 3; ++i) work.terminal().Key('+');
  EndRunIfAskedFor(work.program(), MessageReader(work.program(), 2, "DEMO"));
  EXPECT_EQ(ReadFile(work.Path("002.RD")), std::string(3, '\x01'));
}

// A board decides how many messages it sends: a conference of more than
// the classic 400 is read whole, and bulk marking reaches every message.
TEST_F(DamagedConferenceTest, MoreThan400MessagesAreReadWhole) {
  std::string messages;
  std::vector<std::uint32_t> offsets;
  for (int i = 0; i < 450; ++i) {
    offsets.push_back(static_cast<std::uint32_t>(128 + messages.size()));
    // Each message takes two 128-byte blocks, so the offsets go 128, 384, 640 and so on.
    messages += Message(i + 1, "2     ");
  }
  work.WriteMessages(messages);
  work.WriteIndex(2, offsets);
  work.program().ConferenceTable[2].message_count = 450;
  // Ctrl-PgUp at the first message finds no thread before it. Bulk marking still reaches all 450
  // flags, and row 1 counts 450.
  work.terminal().Key(key::kCtrlPgUp).Key('B').Key(key::kF8).Key('Q');
  EndRunIfAskedFor(work.program(), MessageReader(work.program(), 2, "DEMO"));
  const std::string flags = ReadFile(work.Path("002.RD"));
  ASSERT_EQ(flags.size(), 450u);
  EXPECT_EQ(flags.find_first_not_of(std::string("\x02\x03", 2)), std::string::npos);
  EXPECT_NE(work.terminal().screens_at_keys.back().RowText(1).find("of 450"), std::string::npos);
}

TEST_F(DamagedConferenceTest, LongMessageShowsEveryLine) {
  std::vector<std::string> lines;
  for (int i = 0; i < 300; ++i) lines.push_back("line " + std::to_string(i));
  std::string text = qwkgen::TextBlocks(lines);
  work.WriteMessages(Message(1, std::to_string(text.size() / 128 + 1), lines));
  work.WriteIndex(2, {128});
  work.terminal().Key(key::kEnd).Key('Q');
  EndRunIfAskedFor(work.program(), MessageReader(work.program(), 2, "DEMO"));
  EXPECT_EQ(work.program().MessageLineCount, 300);
  EXPECT_NE(work.terminal().screens_at_keys.back().RowText(23).find("line 299"), std::string::npos);
}

TEST_F(DamagedConferenceTest, DamagedThreadFileFallsBackToTheBuiltThreads) {
  work.WriteMessages(Message(1, "2     ") + Message(2, "2     "));
  work.WriteIndex(2, {128, 384});
  // The thread file cannot be written: the reader still reads both.
  std::filesystem::create_directory(work.Path("002.THD"));
  work.terminal().Key('+').Key('+');
  EndRunIfAskedFor(work.program(), MessageReader(work.program(), 2, "DEMO"));
  EXPECT_EQ(work.ShownNumbers(), (Numbers{"1", "2"}));
}

TEST_F(DamagedConferenceTest, MissingMessageFileEndsTheRunAtOnce) {
  work.WriteIndex(2, {128});
  try {
    // MESSAGES.DAT was never written, so the reader returns a status that ends the run.
    // EndRunIfAskedFor turns it into ProgramExit with code 1, and not orderly.
    EndRunIfAskedFor(work.program(), MessageReader(work.program(), 2, "DEMO"));
    FAIL() << "the run went on";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 1);
    EXPECT_FALSE(exit.orderly);
  }
  EXPECT_NE(work.program().console.RowText(1).find("Error openning the file MESSAGES.DAT."), std::string::npos);
}

TEST_F(DamagedConferenceTest, MissingIndexIsReportedAndTheReaderReturns) {
  work.WriteMessages(Message(1, "2     "));
  work.WriteIndex(2, {128});
  std::filesystem::remove(work.Path("002.NDX"));
  // One key answers the wait after the error. No 002.RD is written because the reader never ran.
  work.terminal().Type("x");
  EndRunIfAskedFor(work.program(), MessageReader(work.program(), 2, "DEMO"));
  EXPECT_EQ(work.terminal().screens_at_keys.back().RowText(1).substr(0, 31), "Error opening the file 002.NDX.");
  EXPECT_FALSE(std::filesystem::exists(work.Path("002.RD")));
}

}  // namespace

namespace {

TEST_F(MessageReaderTest, KludgeLinesHiddenUntilV) {
  qwkgen::PacketSpec contents = TestPacket();
  contents.conferences[1].messages[0].lines = {"@MSGID: 1:2/3 abcd", "@TZ: 0100", "Hello there.", "SEEN-BY: 1/2"};
  work.OpenPacket(contents);
  // The last three waits are before V, after the first V and after the second V. The message id is
  // taken from @MSGID whether or not the line is shown.
  Read(1, {'V', 'V', 'Q'});
  const auto& screens = terminal().screens_at_keys;
  ASSERT_GE(screens.size(), 3u);
  auto text_of = [](const Console& screen) {
    std::string shown;
    for (int row = 6; row <= 24; ++row) shown += screen.RowText(row) + "|";
    return shown;
  };
  EXPECT_EQ(text_of(screens[screens.size() - 3]).find("@MSGID"), std::string::npos);
  EXPECT_NE(text_of(screens[screens.size() - 3]).find("Hello there."), std::string::npos);
  EXPECT_NE(text_of(screens[screens.size() - 2]).find("@MSGID: 1:2/3 abcd"), std::string::npos);
  EXPECT_NE(text_of(screens[screens.size() - 2]).find("SEEN-BY: 1/2"), std::string::npos);
  EXPECT_EQ(text_of(screens.back()).find("@TZ"), std::string::npos);
  EXPECT_EQ(program().CurrentMessage.message_id, "1:2/3 abcd");
}

}  // namespace

namespace {

// Colours stay with their text however the page gets there: a wrapped
// row, a row scrolled in from below or from above; C shows the codes.
TEST_F(MessageReaderTest, ColourCodesDrawnInTheTextWindowUntilC) {
  qwkgen::PacketSpec contents = TestPacket();
  std::string red_words;
  for (int word = 0; word < 30; ++word) red_words += "red ";
  std::vector<std::string> lines = {"\x1B[1;31m" + red_words, "\x1B[0mplain"};
  for (int line = 2; line <= 20; ++line) lines.push_back("filler " + std::to_string(line));
  // The Ctrl-A codes take both the '4' and the 'Y', so the text shown is "on blue".
  lines.push_back("\x01" "4\x01" "Yon blue");
  contents.conferences[1].messages[0].lines = lines;
  work.OpenPacket(contents);
  // The line at index 0 wraps onto row 7. Screen 4 follows the fourth Down, screen 8 the fourth Up
  // (back at the top), and screen 9 follows C.
  Read(1, {key::kDown, key::kDown, key::kDown, key::kDown, key::kUp, key::kUp, key::kUp, key::kUp, 'C', 'Q'});
  const auto& screens = terminal().screens_at_keys;
  ASSERT_GE(screens.size(), 10u);
  const std::uint8_t normal = program().Colour(kMessageText);
  const std::uint8_t red = ApplyTextCode("\x1B[1;31m", normal, normal);
  const std::uint8_t yellow_on_blue = ApplyTextCode("\x01Y", ApplyTextCode("\x01" "4", normal, normal), normal);
  ASSERT_NE(red, normal);
  const Console& first = screens[0];
  EXPECT_EQ(first.RowUtf8(6).substr(0, 8), "red red ");
  EXPECT_TRUE(AllAttributes(first, 1, 6, 79, red));
  EXPECT_TRUE(AllAttributes(first, 1, 7, 40, red)) << "the wrapped row keeps the colour";
  EXPECT_TRUE(AllAttributes(first, 1, 8, 5, normal));
  const Console& scrolled_down = screens[4];
  EXPECT_EQ(scrolled_down.RowUtf8(24).substr(0, 7), "on blue");
  EXPECT_TRUE(AllAttributes(scrolled_down, 1, 24, 7, yellow_on_blue));
  const Console& scrolled_up = screens[8];
  EXPECT_TRUE(AllAttributes(scrolled_up, 1, 7, 40, red)) << "a continuation row scrolled in from above";
  const Console& raw = screens[9];
  // With the codes shown, ESC is drawn as an arrow, and the whole row keeps the normal text
  // colour.
  EXPECT_EQ(raw.RowUtf8(6).substr(0, 16), "\u2190[1;31mred red");
  EXPECT_TRUE(AllAttributes(raw, 1, 6, 80, normal));
  // Nothing of the text reached the header or the status line.
  for (const Console* screen : {&first, &scrolled_down, &scrolled_up}) {
    // Row 5 is the header's rule of dashes. No colour or text from the body reaches it.
    EXPECT_EQ(screen->RowUtf8(5), std::string(80, '-'));
  }
}

}  // namespace
