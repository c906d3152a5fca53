#include "screens/reading_loop.h"

#include <filesystem>
#include <iterator>

#include <gtest/gtest.h>

#include "testing/file_faults.h"
#include "testing/reading_fixture.h"
#include "testing/test_support.h"
#include "ui/keys.h"

namespace {

qwkgen::Message Msg(long number, const std::string& to = "ALL") {
  qwkgen::Message message;
  message.number = number;
  message.to = to;
  message.lines = {"Message " + std::to_string(number) + "."};
  return message;
}

// Conferences 0 and 5 are empty; 1 has two messages (one to the user, the
// Personal conference's only message), 3 has one. N is 6.
qwkgen::PacketSpec TestPacket(bool personal = true) {
  qwkgen::PacketSpec contents;
  contents.user = "JOHN DOE";
  contents.conferences = {{0, "Main", {}},
                      {1, "Cooking", {Msg(10), Msg(11, personal ? "JOHN DOE" : "BOB")}},
                      {3, "Ham Radio", {Msg(30)}},
                      {5, "Quiet", {}}};
  return contents;
}

class ReadingLoopTest : public testing::Test {
 protected:
  void Open(bool personal = true) {
    work.OpenPacket(TestPacket(personal));
    work.program().config.SoundOn = 0;
  }
  void Run(const std::vector<int>& keys) {
    for (int key : keys) work.terminal().Key(key);
    EndRunIfAskedFor(work.program(), ReadConferences(work.program(), "DEMO"));
    EXPECT_EQ(work.terminal().PendingKeys(), 0u);
    EXPECT_EQ(work.program().CurrentConference, -1);
  }
  std::string Bookmark() { return ReadFile(work.Path("BOOKMARK")); }
  // The status line at every key wait of the conference list.
  std::vector<std::string> ListStatuses() { return ConferenceListStatuses(work.terminal().screens_at_keys); }

  ReadingWorkDir work;
};

TEST_F(ReadingLoopTest, NextConferenceWithMailAutomatic) {
  Open();
  Program& program = work.program();
  struct Case {
    int start, slot;
  };
  for (const Case& c : {Case{kPersonalSlot, kPersonalSlot}, Case{0, 1}, Case{2, 3}, Case{4, 0}, Case{6, 1},
                        Case{kRepliesSlot, 1}, Case{-7, 1}}) {
    EXPECT_EQ(NextConferenceWithMail(program, c.start, true, "DEMO"), c.slot) << c.start;
  }
  program.ConferenceTable[kPersonalSlot].message_count = 0;
  EXPECT_EQ(NextConferenceWithMail(program, kPersonalSlot, true, "DEMO"), 1);
}

// The walk for the next conference with mail covers the packet's
// conferences up to the highest one and no further, whatever the slots
// beyond it hold.
TEST_F(ReadingLoopTest, NextConferenceWalksUpToTheHighestConferenceOnly) {
  Open();
  Program& program = work.program();
  const int n = program.ConferenceLimit - 2;  // the highest conference number + 1
  ASSERT_EQ(n, 6);
  struct Case {
    const char* name;
    int start;
    std::vector<int> with_mail;
    int slot;
  };
  const Case cases[] = {
      {"the highest conference is reached", 0, {n - 1}, n - 1},
      {"a start at the limit walks from 0", n, {n - 1}, n - 1},
      {"a slot past the limit is never offered", 0, {n + 1}, 0},
      {"nor from just below the limit", n - 1, {n + 1, 2}, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    for (int slot = 0; slot < kPersonalSlot; ++slot) program.ConferenceTable[slot].message_count = 0;
    for (int slot : test.with_mail) program.ConferenceTable[slot].message_count = 1;
    EXPECT_EQ(NextConferenceWithMail(program, test.start, true, "DEMO"), test.slot);
  }
}

TEST_F(ReadingLoopTest, PersonalFirstThenTheListAndTheBookmark) {
  Open();
  Run({'Q', key::kEsc});
  EXPECT_EQ(work.ShownNumbers(), (std::vector<std::string>{"11"}));
  EXPECT_EQ(ListStatuses(), (std::vector<std::string>{"Conference: 1   Num Msgs: 2"}));
  EXPECT_EQ(Bookmark(), std::string("\xC4\x09", 2));  // 2500
  EXPECT_EQ(work.program().console.RowText(12), std::string(80, ' '));
}

// A full disk or a read-only work directory while the reader leaves a
// conference: the read flags and the bookmark are never half-written; each
// stays as it was, and the reading goes on.
TEST_F(ReadingLoopTest, FlagsAndBookmarkThatCannotBeWrittenAreToldAndStayAsTheyWere) {
  for (const testing_faults::NamedFault& c : testing_faults::RewriteFaults(0)) {
    Open();
    const std::string personal_flags = ReadFlagFile(work.Path("PERSONAL.RD"), 0);
    const std::string flags = ReadFlagFile(work.Path("001.RD"), 0);
    const auto files_before = std::distance(std::filesystem::directory_iterator(work.dir().path()),
                                            std::filesystem::directory_iterator());
    {
      ScopedFileFault fault(c.At(work.dir().dir()));
      // Leaving the reader and then the list: each file's warning.
      Run({'Q', key::kEnter, key::kEsc, key::kEnter});
    }
    EXPECT_TRUE(work.terminal().SawText("Unable to save the read and marked flags")) << c.name;
    EXPECT_TRUE(work.terminal().SawText("Unable to save the bookmark")) << c.name;
    EXPECT_EQ(work.ShownNumbers().front(), "11") << c.name;
    EXPECT_FALSE(std::filesystem::exists(work.Path("BOOKMARK"))) << c.name;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work.dir().path()),
                            std::filesystem::directory_iterator()),
              files_before) << c.name << ": a temporary file stayed";
    EXPECT_EQ(ReadFlagFile(work.Path("PERSONAL.RD"), 0), personal_flags) << c.name;
    EXPECT_EQ(ReadFlagFile(work.Path("001.RD"), 0), flags) << c.name;
  }
  Run({'Q', key::kEsc});
  EXPECT_EQ(Bookmark(), std::string("\xC4\x09", 2)) << "written once the fault is gone";
}

TEST_F(ReadingLoopTest, PastTheEndOfAConferenceTheListOffersTheNext) {
  Open();
  // Personal, then conference 1 from the list, read past its end: the list
  // offers conference 3; read it and the list comes back.
  Run({'+', key::kEnter, '+', '+', key::kEnter, '+', key::kEsc});
  EXPECT_EQ(work.ShownNumbers(), (std::vector<std::string>{"11", "10", "11", "30"}));
  EXPECT_EQ(ListStatuses(), (std::vector<std::string>{"Conference: 1   Num Msgs: 2", "Conference: 3   Num Msgs: 1",
                                                      "Conference: 1   Num Msgs: 2"}));
  EXPECT_EQ(Bookmark(), std::string("\x03\x00", 2));
}

TEST_F(ReadingLoopTest, BookmarkIsHonoured) {
  Open();
  WriteFile(work.Path("BOOKMARK"), std::string("\x03\x00", 2));
  Run({'Q', key::kEsc});
  EXPECT_EQ(work.ShownNumbers(), (std::vector<std::string>{"30"}));
}

TEST_F(ReadingLoopTest, DamagedBookmarkStartsAtConferenceZero) {
  Open();
  for (const std::string& bookmark : {std::string("\x03", 1), std::string("\xFB\xFF", 2), std::string("\x0F\x27", 2),
                                      std::string("\xC5\x09", 2)}) {
    WriteFile(work.Path("BOOKMARK"), bookmark);
    WriteFile(work.Path("001.RD"), std::string(2, '\0'));
    work.terminal().screens_at_keys.clear();
    Run({'Q', key::kEsc});
    EXPECT_EQ(work.ShownNumbers(), (std::vector<std::string>{"10"})) << bookmark.size();
    EXPECT_EQ(Bookmark(), std::string("\x01\x00", 2));
  }
}

TEST_F(ReadingLoopTest, EmptyBookmarkIsReadLikeNoBookmark) {
  Open();
  WriteFile(work.Path("BOOKMARK"), "");
  Run({'Q', key::kEsc});
  EXPECT_EQ(work.ShownNumbers(), (std::vector<std::string>{"11"}));
  EXPECT_EQ(Bookmark(), std::string("\xC4\x09", 2));
}

TEST_F(ReadingLoopTest, EmptyConferenceChosenOffersEntryAndCancellingReturnsToTheList) {
  Open();
  // From conference 1 (position 3) down to conference 5 (position 7); the
  // header form opens for a new message there, Esc cancels it.
  Run({'Q', key::kDown, key::kDown, key::kDown, key::kDown, key::kEnter, key::kEsc, key::kEsc});
  EXPECT_EQ(ListStatuses(), (std::vector<std::string>{"Conference: 1   Num Msgs: 2", "Conference: 2   Num Msgs: 0",
                                                      "Conference: 3   Num Msgs: 1", "Conference: 4   Num Msgs: 0",
                                                      "Conference: 5   Num Msgs: 0", "Conference: 1   Num Msgs: 2"}));
  EXPECT_TRUE(work.terminal().SawText("Conf: 5    Quiet"));
  EXPECT_EQ(Bookmark(), std::string("\x05\x00", 2));
}

// A scripted editor that writes one line; entry starts again after every
// message saved, until the user cancels.
TEST_F(ReadingLoopTest, EmptyConferenceTakesNewMessagesUntilCancelled) {
  Open();
  Program& program = work.program();
  program.config.EditorCommand = WriteShellScript(work.Path("editor.sh"), EditorAppending("A new message."));
  program.config.MessageFileName = "MSG.TXT";
  program.config.QuoteFileName = "QUOTE.TXT";
  program.config.TaglineOn = 0;
  program.WorkDir = work.dir().path().string();
  work.terminal().Key('Q').Key(key::kDown).Key(key::kDown).Key(key::kDown).Key(key::kDown).Key(key::kEnter);
  work.terminal().Key(key::kTab).Type("First").Key(key::kF9);   // saved: the form comes again
  work.terminal().Key(key::kTab).Type("Second").Key(key::kF9);  // saved again
  work.terminal().Key(key::kEsc);                               // cancelled: the list
  Run({key::kEsc});
  ASSERT_EQ(program.ConferenceTable[kRepliesSlot].message_count, 2);
  std::string replies = ReadFile(work.Path("DEMO.MSG"));
  ASSERT_EQ(replies.size(), 128u * 5);
  EXPECT_EQ(replies.substr(128, 8), " 5      ");
  EXPECT_EQ(replies.substr(128 + 21, 25), "ALL" + std::string(22, ' '));
  EXPECT_EQ(replies.substr(128 + 71, 6), "First ");
  EXPECT_EQ(replies.substr(128 + 123, 2), std::string("\x05\0", 2));
  EXPECT_EQ(replies.substr(256, 15), "A new message.\xE3");
  EXPECT_EQ(replies.substr(384 + 71, 7), "Second ");
}

TEST_F(ReadingLoopTest, NoMailAnywhereOffersEntryInConferenceZeroThenTheList) {
  work.OpenPacket(qwkgen::PacketSpec{.user = "JOHN DOE", .conferences = {{0, "Main", {}}, {1, "Cooking", {}}}});
  Run({key::kEsc, key::kEsc});
  EXPECT_TRUE(work.terminal().SawText("Conf: 0    Main"));
  EXPECT_TRUE(work.ShownNumbers().empty());
  EXPECT_EQ(ListStatuses(), (std::vector<std::string>{"Personal Msgs: 0"}));
  EXPECT_EQ(Bookmark(), std::string("\x00\x00", 2));
}

TEST_F(ReadingLoopTest, ABookmarkNameTakenByADirectoryIsToldAndLeftAlone) {
  Open();
  std::filesystem::create_directory(work.Path("BOOKMARK"));
  Run({'Q', key::kEsc, key::kEnter});
  EXPECT_TRUE(work.terminal().SawText("Unable to save the bookmark"));
  EXPECT_TRUE(std::filesystem::is_directory(work.Path("BOOKMARK")));
}

}  // namespace

namespace {

// A packet numbering conferences past the classic table's 2500 slots keeps
// its bookmark in four bytes (the slot itself), so conference 2500 and
// Personal cannot be confused; a two-byte bookmark still reads as before.
TEST(SparseReadingLoopTest, FourByteBookmarkForTodaysNumbers) {
  ReadingWorkDir work;
  work.OpenPacket(qwkgen::SparsePacket({2500, 4001}, 2));
  work.program().config.SoundOn = 0;
  struct Case {
    std::string bookmark;
    std::string first_shown;
    std::string written;
  } cases[] = {
      {std::string("\xA1\x0F\x00\x00", 4), "5", std::string("\xA1\x0F\x00\x00", 4)},
      {std::string("\xC4\x09\x00\x00", 4), "3", std::string("\xC4\x09\x00\x00", 4)},  // conference 2500
      {std::string("\xC4\x09", 2), "1", std::string("\x00\x00\x00\x00", 4)},  // Personal, empty: from 0
      {std::string("\x01\x00\x01\x00", 4), "1", std::string("\x00\x00\x00\x00", 4)},  // Replies
      {std::string("\xFF\xFF\xFF\xFF", 4), "1", std::string("\x00\x00\x00\x00", 4)},  // damaged
  };
  for (const Case& c : cases) {
    WriteFile(work.Path("BOOKMARK"), c.bookmark);
    for (const char* flags : {"000.RD", "2500.RD", "4001.RD"}) WriteFile(work.Path(flags), std::string(2, '\0'));
    work.terminal().screens_at_keys.clear();
    work.terminal().Key('Q').Key(key::kEsc);
    EndRunIfAskedFor(work.program(), ReadConferences(work.program(), "DEMO"));
    ASSERT_FALSE(work.ShownNumbers().empty());
    EXPECT_EQ(work.ShownNumbers().front(), c.first_shown) << c.first_shown;
    EXPECT_EQ(ReadFile(work.Path("BOOKMARK")), c.written) << c.first_shown;
  }
}

}  // namespace
