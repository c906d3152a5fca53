/*
 * Tests the thread machinery from name grouping to the reader's commands: FindOrAddName against
 * the hashed GroupIndex, SortThreads and its comparators, the thread file's bytes and reply tree,
 * BuildThreads over a conference written to a work directory, and the THREADS, thread jump and
 * BULK MARKING commands on five sample messages. The commands run on a TestRig whose scripted keys
 * end by throwing ScriptExhausted, so a test can look at a window while it still stands.
 */
#include "reading/threads.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "app/fatal_exit.h"
#include "packet/indexes.h"
#include "packet/thread_builder.h"
#include "reading/reader_state.h"
#include "testing/marked_background.h"
#include "testing/reading_fixture.h"
#include "testing/screen_asserts.h"
#include "ui/keys.h"

namespace {

// Pads the text with blanks to kThreadNameWidth, or cuts longer text, which is the width the
// tables hold names at.
std::string Name(const std::string& text) {
  std::string name = text;
  name.resize(kThreadNameWidth, ' ');
  return name;
}

// Keeps only the message indexes, so an order can be compared as plain numbers.
std::vector<int> MessageOrder(const std::vector<ThreadRecord>& records) {
  std::vector<int> order;
  for (const ThreadRecord& record : records) order.push_back(record.message_index);
  return order;
}

// Grouping ignores case and nothing else: "Re: " makes a new group, one letter fewer does too, and
// the list keeps the spelling it saw first.
TEST(FindOrAddNameTest, GroupsByTextIgnoringCaseOnly) {
  std::vector<std::string> list;
  EXPECT_EQ(FindOrAddName(Name("Lunch plans"), list), 0);
  EXPECT_EQ(FindOrAddName(Name("LUNCH PLANS"), list), 0);
  EXPECT_EQ(FindOrAddName(Name("Re: Lunch plans"), list), 1);
  EXPECT_EQ(FindOrAddName(Name("lunch plans"), list), 0);
  EXPECT_EQ(FindOrAddName(Name("Lunch plan"), list), 2);
  EXPECT_EQ(list, (std::vector<std::string>{Name("Lunch plans"), Name("Re: Lunch plans"), Name("Lunch plan")}));
}

// The hashed index gives the walk's groups and list: case variants, text
// past 25 characters, short names, enough names to grow its table many
// times, and a list that already holds names (one of them twice in other
// case: the first keeps the group).
TEST(GroupIndexTest, GivesTheGroupsOfTheWalkThroughTheList) {
  // "OLDER THREAD" repeats group 0 in other case, so later names with that text must still get 0,
  // not 2.
  const std::vector<std::string> prefilled = {Name("Older thread"), Name("Re: older"), Name("OLDER THREAD")};
  // The two long subjects match the 25-character one in their first 25 characters, ignoring case,
  // so they add no group; "re: OLDER" matches "Re: older".
  std::vector<std::string> names = {"Older thread", "older THREAD", "re: OLDER", "Lunch",
                                    "A subject of exactly 25 c", "A subject of exactly 25 characters and more",
                                    "a SUBJECT of exactly 25 C and other words", ""};
  // i and i + 1700 give the same topic number, so numbers below 1300 come twice, and i % 3 picks
  // the case: i = 1 gives "TOPIC NUMBER 1", and i = 1701 gives "Topic number 1".
  for (int i = 0; i < 3000; ++i) {
    const std::string text = "Topic number " + std::to_string(i % 1700);
    names.push_back(i % 3 == 0 ? text : (i % 3 == 1 ? "TOPIC NUMBER " : "topic Number ") + std::to_string(i % 1700));
  }
  std::vector<std::string> walked = prefilled;
  std::vector<std::string> hashed = prefilled;
  GroupIndex index(hashed);
  for (const std::string& name : names) {
    // ASSERT stops at the first name whose group differs and reports that name.
    const int expected = FindOrAddName(name, walked);
    ASSERT_EQ(index.FindOrAdd(name), expected) << name;
  }
  // The index adds names to the vector it was built over, so after the walk both lists must hold
  // the same names in the same order.
  EXPECT_EQ(hashed, walked);
  // New: "Lunch", the 25-character subject, the blank name and the topics.
  EXPECT_EQ(walked.size(), prefilled.size() + 3 + 1700);
}

// Five messages: subjects X Y X Z Y, addressees A B B A C, senders P P Q Q P.
std::vector<ThreadRecord> FiveMessages() {
  // Each record is {To group, From group, Subject group, message index}: message 2 is {1, 1, 0,
  // 2}, which is To B, From Q, Subject X.
  return {{0, 0, 0, 0}, {1, 0, 1, 1}, {1, 1, 0, 2}, {0, 1, 2, 3}, {2, 0, 1, 4}};
}

TEST(SortThreadsTest, GroupsInOrderOfFirstAppearanceThenIndexOrder) {
  struct Case {
    int order;
    std::vector<int> expected;
  };
  for (const Case& c : {Case{kOrderSubject, {0, 2, 1, 4, 3}}, Case{kOrderTo, {0, 3, 1, 2, 4}},
                        Case{kOrderFrom, {0, 1, 4, 2, 3}}, Case{kOrderNumber, {0, 1, 2, 3, 4}}}) {
    std::vector<ThreadRecord> records = FiveMessages();
    // The records are reversed first, so the result cannot come from the input order. Sorting goes
    // by group number, then message index: by subject, X holds 0 and 2, Y holds 1 and 4, Z holds
    // 3, which gives 0 2 1 4 3.
    std::reverse(records.begin(), records.end());
    SortThreads(records, c.order);
    EXPECT_EQ(MessageOrder(records), c.expected) << "order " << c.order;
  }
}

TEST(SortThreadsTest, ComparatorsBreakTiesByMessageIndex) {
  // The two records differ only in message index, 3 against 5, so every comparator has to fall
  // back on it.
  ThreadRecord a{0, 0, 1, 3};
  ThreadRecord b{0, 0, 1, 5};
  EXPECT_LT(CompareBySubject(a, b), 0);
  EXPECT_GT(CompareByAddressee(b, a), 0);
  EXPECT_EQ(CompareBySender(a, a), 0);
  EXPECT_LT(CompareByNumber(a, b), 0);
}

ThreadTables SampleTables() {
  ThreadTables tables;
  tables.to_names = {Name("ALL"), Name("JOHN DOE"), Name("BOB")};
  tables.from_names = {Name("SYSOP"), Name("ALICE")};
  tables.subjects = {Name("X"), Name("Y"), Name("Z")};
  tables.records = FiveMessages();
  // Each message number is seven characters, four blanks before three digits. The empty reply tree
  // still gives the file the six bytes at its end that the size below counts.
  for (int i = 0; i < 5; ++i) tables.numbers.push_back("    " + std::to_string(100 + i));
  AttachReplyTree(tables, {});
  return tables;
}

TEST(ThreadFileTest, RoundTripsThroughItsBytes) {
  ThreadTables tables = SampleTables();
  std::string bytes = SerializeThreads(tables);
  // Each name list is a two-byte count and 25 bytes per name (three To, two From, three subjects).
  // Then come eight bytes per record, a two-byte count with seven bytes per number, and six bytes
  // of tree. The count is stored low byte first, so 3 reads "\x03\x00".
  EXPECT_EQ(bytes.size(), 2 + 3 * 25 + 2 + 2 * 25 + 2 + 3 * 25 + 5 * 8 + 2 + 5 * 7 + 6u);
  EXPECT_EQ(bytes.substr(0, 2), std::string("\x03\x00", 2));
  ThreadTables parsed;
  ASSERT_TRUE(ParseThreads(bytes, 5, parsed));
  EXPECT_EQ(parsed, tables);
}

TEST(ThreadFileTest, RejectsFilesThatDoNotFitTheConference) {
  std::string good = SerializeThreads(SampleTables());
  // The records start after the three name lists: 2 + 75 + 2 + 50 + 2 + 75 = 206.
  std::size_t records_at = 2 + 3 * 25 + 2 + 2 * 25 + 2 + 3 * 25;
  std::string bad_group = good;
  // Group 9 lies past the three To names.
  bad_group[records_at] = 9;  // the first record's To group
  std::string bad_index = good;
  // Index 7 lies past the five messages.
  bad_index[records_at + 6] = 7;  // its message index
  std::string huge_count = good;
  // This makes the first count 0x7F03 names, far more than the file holds.
  huge_count[1] = '\x7F';
  ThreadTables parsed;
  EXPECT_FALSE(ParseThreads(good.substr(0, good.size() - 1), 5, parsed));
  EXPECT_FALSE(ParseThreads(good + "x", 5, parsed));
  // A file with five messages is refused when the conference has four.
  EXPECT_FALSE(ParseThreads(good, 4, parsed));
  EXPECT_FALSE(ParseThreads(bad_group, 5, parsed));
  EXPECT_FALSE(ParseThreads(bad_index, 5, parsed));
  EXPECT_FALSE(ParseThreads(huge_count, 5, parsed));
  EXPECT_FALSE(ParseThreads("", 5, parsed));
  EXPECT_FALSE(ParseThreads(good.substr(0, good.size() - 6), 5, parsed));  // a file without its tree section
}

TEST(ThreadFileTest, KeepsTheReplyTreeAndSortsByIt) {
  ThreadTables tables = SampleTables();
  // 0 answered by 3, 3 by 1; 2 and 4 stand alone.
  ReplyTree tree(5);
  // Each entry's first member is the index of the message it answers, or -1 for a message that
  // answers none.
  tree[0] = {-1, 0};
  tree[3] = {0, 1};
  tree[1] = {3, 2};
  tree[2] = {-1, 3};
  tree[4] = {-1, 4};
  ASSERT_TRUE(CompleteReplyTree(tree));
  AttachReplyTree(tables, tree);
  ThreadTables parsed;
  ASSERT_TRUE(ParseThreads(SerializeThreads(tables), 5, parsed));
  EXPECT_EQ(parsed, tables);
  SortThreads(parsed.records, kOrderReplyTree);
  // In reply tree order each answer follows the message it answers: 0, 3, 1, then the lone 2 and
  // 4. ThreadGroup gives message 1, third in that order, group 0 from its chain's first message,
  // and gives message 2 its own index, 2.
  EXPECT_EQ(MessageOrder(parsed.records), (std::vector<int>{0, 3, 1, 2, 4}));
  EXPECT_EQ(ThreadGroup(parsed.records[2], kOrderReplyTree), 0);
  EXPECT_EQ(ThreadGroup(parsed.records[3], kOrderReplyTree), 2);
}

class BuildThreadsTest : public testing::Test {
 protected:
  // Conference 1 with subjects X Y X, and a fourth index entry far past the
  // end of MESSAGES.DAT.
  void WriteConference() {
    std::string blocks;
    std::vector<std::uint32_t> offsets;
    int i = 0;
    for (const char* subject : {"X", "Y", "x"}) {
      qwkgen::Message message;
      message.subject = subject;
      message.to = i == 1 ? "JOHN DOE" : "ALL";
      message.lines = {"text"};
      // Offsets start at 128 because MESSAGES.DAT begins with a 128-byte block before the first
      // header; the messages are numbered 10 to 12 in conference 1.
      offsets.push_back(static_cast<std::uint32_t>(128 + blocks.size()));
      blocks += qwkgen::HeaderBytes(message, 1, 10 + i, 2) + qwkgen::TextBlocks(message.lines);
      ++i;
    }
    // A fourth index entry with no message behind it.
    offsets.push_back(1u << 30);
    work.WriteMessages(blocks);
    work.WriteIndex(1, offsets);
  }

  ReadingWorkDir work;
};

TEST_F(BuildThreadsTest, WritesTheThreadFileInSubjectOrder) {
  WriteConference();
  ThreadTables tables;
  EndRunIfAskedFor(work.program(), BuildThreads(work.program(), 1, "DEMO", tables));
  EXPECT_EQ(work.program().console.RowText(25).substr(0, 15), " Reading thread");
  // X and the lowercase x fall in one group, so 0 and 2 lead, then Y, then the entry past the end,
  // whose blank header gives a blank subject.
  EXPECT_EQ(MessageOrder(tables.records), (std::vector<int>{0, 2, 1, 3}));
  EXPECT_EQ(tables.subjects, (std::vector<std::string>{Name("X"), Name("Y"), Name("")}));
  EXPECT_EQ(tables.numbers[3], std::string(7, ' '));  // the entry past the end reads blank
  ThreadTables loaded;
  // The file is named from the conference number, 001.THD for conference 1, and loads back equal
  // to the built tables.
  ASSERT_TRUE(LoadThreadFile(work.Path("001.THD"), 4, loaded));
  EXPECT_EQ(loaded, tables);
}

TEST_F(BuildThreadsTest, RepliesAreInMessageNumberOrder) {
  std::vector<qwkgen::Reply> replies;
  for (const char* subject : {"B", "A", "B"}) replies.push_back({3, qwkgen::Message{.subject = subject}});
  WriteFile(work.Path("DEMO.MSG"), qwkgen::ReplyFileBytes("DEMO", replies));
  work.WriteIndex(kRepliesSlot, {128, 256, 384});
  ThreadTables tables;
  EndRunIfAskedFor(work.program(), BuildThreads(work.program(), kRepliesSlot, "DEMO", tables));
  // The subjects B A B stay in index order 0 1 2 instead of subject order, and the file is
  // REPLY.THD.
  EXPECT_EQ(MessageOrder(tables.records), (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(std::filesystem::exists(work.Path("REPLY.THD")));
}

TEST_F(BuildThreadsTest, KeepsTheSortedTablesWhenTheFileCannotBeWritten) {
  WriteConference();
  // A directory in the file's place makes the write fail, yet the sorted tables still come back.
  std::filesystem::create_directory(work.Path("001.THD"));
  ThreadTables tables;
  EndRunIfAskedFor(work.program(), BuildThreads(work.program(), 1, "DEMO", tables));
  EXPECT_EQ(MessageOrder(tables.records), (std::vector<int>{0, 2, 1, 3}));
}

TEST_F(BuildThreadsTest, MissingIndexGivesBlankHeadersOfTheFirstBlock) {
  WriteConference();
  std::filesystem::remove(work.Path("001.NDX"));
  ThreadTables tables;
  EndRunIfAskedFor(work.program(), BuildThreads(work.program(), 1, "DEMO", tables));
  // Without 001.NDX the four records still come back.
  EXPECT_EQ(tables.records.size(), 4u);
}

TEST_F(BuildThreadsTest, MissingMessageFileEndsTheRunAtOnce) {
  work.WriteIndex(1, {128});
  // With no MESSAGES.DAT the build must end the run with a ProgramExit of code 1, not orderly, and
  // show the error on row 1; reaching FAIL means it returned instead.
  try {
    ThreadTables tables;
    EndRunIfAskedFor(work.program(), BuildThreads(work.program(), 1, "DEMO", tables));
    FAIL() << "no exit";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 1);
    EXPECT_FALSE(exit.orderly);
  }
  EXPECT_NE(work.program().console.RowText(1).find("Error openning the file MESSAGES.DAT."), std::string::npos);
}

// A reader positioned in the five sample messages, sorted by subject:
// positions 0-1 subject X, 2-3 subject Y, 4 subject Z.
class ThreadCommandTest : public testing::Test {
 protected:
  ThreadCommandTest() {
    state.tables.threads = SampleTables();
    // Subject order puts the messages as 0 2 1 4 3, so position 1 holds message 2. The count and
    // the five clear flags match the five records.
    SortThreads(state.tables.threads.records, kOrderSubject);
    state.tables.count = 5;
    state.tables.flags.assign(5, 0);
  }
  // The status note is on row 25, in its first 14 characters.
  std::string Status() const { return rig.program.console.RowText(25).substr(0, 14); }
  // A reading of the fixture's messages on message 2 (To JOHN DOE).
  void PositionOnJohnDoe(ReaderState& reading) const {
    // Copies the fixture's tables into another state, so a test can drive it with its own TestRig.
    reading.tables.threads = state.tables.threads;
    reading.tables.count = state.tables.count;
    reading.tables.flags = state.tables.flags;
    reading.place.position = 1;
  }

  TestRig rig;
  ReaderState state;
};

TEST_F(ThreadCommandTest, NextThreadLandsOnTheFirstMessageOfTheNextGroup) {
  state.place.position = 0;
  // From 0, in X, two jumps reach 2 and then 4. Neither is refused, so no pause is made.
  NextThread(rig.program, state);
  EXPECT_EQ(state.place.position, 2);
  NextThread(rig.program, state);
  EXPECT_EQ(state.place.position, 4);
  EXPECT_TRUE(rig.terminal.pauses.empty());
}

TEST_F(ThreadCommandTest, PreviousThreadLandsOnTheLastMessageOfThePrecedingGroup) {
  state.place.position = 4;
  PreviousThread(rig.program, state);
  EXPECT_EQ(state.place.position, 3);
  // Previous lands on 1, the last message of the group before, not on the start of the current
  // group.
  state.place.position = 3;  // the middle of a group still goes to the group before
  PreviousThread(rig.program, state);
  EXPECT_EQ(state.place.position, 1);
}

TEST_F(ThreadCommandTest, EndsOfTheThreadListStayWithANote) {
  state.place.position = 4;
  NextThread(rig.program, state);
  EXPECT_EQ(state.place.position, 4);
  // Each refusal shows its note, blips with sound 3 and pauses for 500.
  EXPECT_EQ(Status(), "  Last Thread ");
  state.place.position = 1;
  PreviousThread(rig.program, state);
  EXPECT_EQ(state.place.position, 1);
  EXPECT_EQ(Status(), "  First Thread");
  EXPECT_EQ(rig.terminal.sounds, (std::vector<int>{3, 3}));
  EXPECT_EQ(rig.terminal.pauses, (std::vector<int>{500, 500}));
}

TEST_F(ThreadCommandTest, MessageNumberOrderMovesOneAtATime) {
  // In number order each message is its own group, so a jump moves one place.
  SortThreads(state.tables.threads.records, kOrderNumber);
  state.tables.thread_order = kOrderNumber;
  state.place.position = 2;
  NextThread(rig.program, state);
  EXPECT_EQ(state.place.position, 3);
  PreviousThread(rig.program, state);
  EXPECT_EQ(state.place.position, 2);
}

TEST_F(ThreadCommandTest, ThreadMenuSortsByTheChosenKey) {
  // The menu ignores the typed "x". F6 sorts by To and the window closes, so none is left open.
  rig.terminal.Type("x").Key(key::kF6);
  ThreadMenu(rig.program, state);
  EXPECT_EQ(state.tables.thread_order, kOrderTo);
  EXPECT_EQ(MessageOrder(state.tables.threads.records), (std::vector<int>{0, 3, 1, 2, 4}));
  EXPECT_EQ(rig.program.windows.Count(), 0);

  // Esc keeps the earlier sort and order.
  rig.terminal.Key(key::kEsc);
  ThreadMenu(rig.program, state);
  EXPECT_EQ(state.tables.thread_order, kOrderTo);
  EXPECT_EQ(MessageOrder(state.tables.threads.records), (std::vector<int>{0, 3, 1, 2, 4}));
}

TEST_F(ThreadCommandTest, ThreadMenuWindowText) {
  rig.terminal.Key(key::kEsc);
  ThreadMenu(rig.program, state);
  const Console& screen = rig.terminal.Screen();
  // The inside starts at column 5, row 12; the texts at its column 2.
  EXPECT_EQ(screen.RowText(13).substr(5, 20), "<F5> Sort by Subject");
  EXPECT_EQ(screen.RowText(16).substr(5, 27), "<F8> Sort by Message Number");
  EXPECT_EQ(screen.RowText(18).substr(5, 21), "       <Esc> - Cancel");
}

TEST_F(ThreadCommandTest, BulkMarkingMarksTheChosenGroup) {
  struct Case {
    int key;
    std::vector<std::uint8_t> flags;
  };
  // The current message is message 2: To B, From Q, Subject X.
  for (const Case& c : {Case{key::kF5, {0, 2, 2, 0, 0}}, Case{key::kF6, {0, 0, 2, 2, 0}},
                        Case{key::kF7, {2, 0, 2, 0, 0}}, Case{key::kF8, {2, 2, 2, 2, 2}},
                        Case{key::kEsc, {0, 0, 0, 0, 0}}}) {
    // The flags and the position are reset before each key, so the cases do not carry over. Marks
    // land by message index and add the value 2; the marked count stays 0.
    state.tables.flags.assign(5, 0);
    state.place.position = 1;
    rig.terminal.Type("q").Key(c.key);
    BulkMark(rig.program, state);
    EXPECT_EQ(state.tables.flags, c.flags) << "key " << c.key;
  }
  EXPECT_EQ(rig.program.MarkedCount, 0);
}

TEST_F(ThreadCommandTest, BulkMarkingWindowNamesTheGroups) {
  state.place.position = 1;
  rig.terminal.Key(key::kEsc);
  BulkMark(rig.program, state);
  const Console& screen = rig.terminal.Screen();
  // The inside starts at column 7, row 14.
  EXPECT_EQ(screen.RowText(15).substr(7, 4), "<F5>");
  // The addressee is padded to the name width: 34 characters are "All   TO " plus 25.
  EXPECT_EQ(screen.RowText(15).substr(12, 34), "All   TO JOHN DOE                 ");
  EXPECT_EQ(screen.RowText(16).substr(12, 14), "All FROM ALICE");
  EXPECT_EQ(screen.RowText(17).substr(12, 10), "All SUBJ X");
  EXPECT_EQ(screen.RowText(18).substr(12, 39), "To Mark all messages in this conference");
  EXPECT_EQ(screen.RowText(20).substr(7, 14), "<Esc> - Cancel");
}

// The THREADS and BULK MARKING windows over the message: at a new size
// each stands again where it stood, with its text, over the message drawn
// anew; F1 opens the window's keys, drawn at the new size too, and after
// the help closes nothing of it is left.
TEST_F(ThreadCommandTest, WindowsStandAgainAtANewSizeAndF1ShowsTheirKeys) {
  // open is the command to run; column and row are where a line of its text starts on the screen;
  // help is its F1 box.
  struct Window {
    const char* name;
    void (*open)(Program&, ReaderState&);
    int column, row;  // where a line of the window's text starts on the screen
    std::string text;
    const std::vector<std::string>& help;
  };
  const Window windows[] = {
      {"threads", ThreadMenu, 6, 13, "<F5> Sort by Subject", ThreadMenuHelp()},
      {"bulk marking", BulkMark, 13, 15, "All   TO JOHN DOE", BulkMarkHelp()},
  };
  struct Size {
    int columns, rows;
  };
  for (const Window& window : windows) {
    for (const Size size : {Size{120, 40}, Size{200, 60}, Size{80, 24}}) {
      SCOPED_TRACE(std::string(window.name) + " at " + std::to_string(size.columns) + "x" + std::to_string(size.rows));
      const std::string help_title = window.help[0];
      // help[0] is the box's title and help[2] its first key line, cut before its "\r\n".
      const std::string help_line = window.help[2].substr(0, window.help[2].find('\r'));
      for (const bool with_help : {false, true}) {
        TestRig local;
        ReaderState reading;
        PositionOnJohnDoe(reading);
        const MarkedBackground message(local.program);
        if (with_help) local.terminal.Key(key::kF1);
        local.terminal.Resize(size.columns, size.rows);
        // The script runs out while the window is still open, so the screen shows it as drawn at
        // the new size.
        EXPECT_THROW(window.open(local.program, reading), ScriptExhausted);
        const Console& shown = local.terminal.Screen();
        EXPECT_EQ(shown.Width(), size.columns);
        EXPECT_EQ(shown.Height(), size.rows);
        // The help may stand over the window's text on a small screen.
        if (!with_help) {
          EXPECT_EQ(TextAt(shown, window.column, window.row, static_cast<int>(window.text.size())), window.text);
        }
        // The bottom row still shows the message, so nothing was drawn past the window.
        EXPECT_TRUE(ShowsBackgroundRow(shown, size.rows - 1)) << local.terminal.ScreenText();
        const std::string text = local.terminal.ScreenText();
        EXPECT_EQ(text.find(help_title) != std::string::npos, with_help) << text;
        EXPECT_EQ(text.find(help_line) != std::string::npos, with_help) << text;
      }
      // The help closed at the new size: the window and the message show.
      TestRig local;
      ReaderState reading;
      PositionOnJohnDoe(reading);
      const MarkedBackground message(local.program);
      // F1 opens the help, the size changes under it, and Esc closes it. The window must then
      // stand again, and only the command's own window stays counted, since the command is still
      // waiting for a key.
      local.terminal.Key(key::kF1).Resize(size.columns, size.rows).Key(key::kEsc);
      EXPECT_THROW(window.open(local.program, reading), ScriptExhausted);
      const Console& shown = local.terminal.Screen();
      EXPECT_EQ(TextAt(shown, window.column, window.row, static_cast<int>(window.text.size())), window.text);
      EXPECT_EQ(local.terminal.ScreenText().find(help_title), std::string::npos);
      EXPECT_TRUE(ShowsBackgroundRow(shown, 6)) << "where the help stood";
      EXPECT_EQ(local.program.windows.Count(), 1);
    }
  }
}

}  // namespace
