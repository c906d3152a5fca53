/*
 * Tests the conference reading loop with a two-byte bookmark file in the work directory.
 * NextConferenceWithMail is called directly to check which slot it finds from each start.
 * ReadConferences is run over a queued key sequence, and the test then checks the messages the
 * reader showed, the status line at each wait in the conference list, and the bookmark left
 * behind. Every run must use up all its queued keys and leave CurrentConference at -1.
 */
#include "reading/reading_loop.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "testing/reading_fixture.h"
#include "ui/keys.h"

namespace {

// The addressee defaults to ALL, so only a message given the user's name goes to the Personal
// conference.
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
  // With personal false, message 11 is addressed to BOB, so the Personal conference has no mail.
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
    // Sounds are turned off so no sound plays during the runs.
    work.program().config.SoundOn = 0;
  }
  // Queues every key before the loop starts, so the loop reads them in order and must consume all
  // of them.
  void Run(const std::vector<int>& keys) {
    for (int key : keys) work.terminal().Key(key);
    ReadConferences(work.program(), "DEMO");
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
  // The walk does not wrap. From 4, slots 4 and 5 are empty, so the result is 0 even though
  // conference 1 has mail. A start of 6, the Replies slot or -7 walks from 0 and finds 1. From
  // Personal, Personal itself is returned while it has mail.
  for (const Case& c : {Case{kPersonalSlot, kPersonalSlot}, Case{0, 1}, Case{2, 3}, Case{4, 0}, Case{6, 1},
                        Case{kRepliesSlot, 1}, Case{-7, 1}}) {
    EXPECT_EQ(NextConferenceWithMail(program, c.start, true, "DEMO"), c.slot) << c.start;
  }
  // Once Personal is empty, a start at Personal walks from 0 like any other start past the limit
  // and finds 1.
  program.ConferenceTable[kPersonalSlot].message_count = 0;
  EXPECT_EQ(NextConferenceWithMail(program, kPersonalSlot, true, "DEMO"), 1);
}

// The walk for the next conference with mail covers the packet's
// conferences up to the highest one and no further, whatever the slots
// beyond it hold.
TEST_F(ReadingLoopTest, NextConferenceWalksUpToTheHighestConferenceOnly) {
  Open();
  Program& program = work.program();
  // This test depends on ConferenceLimit being two above the highest conference number.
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
    // Clears every slot below Personal, so only the case's with_mail slots have mail.
    for (int slot = 0; slot < kPersonalSlot; ++slot) program.ConferenceTable[slot].message_count = 0;
    for (int slot : test.with_mail) program.ConferenceTable[slot].message_count = 1;
    EXPECT_EQ(NextConferenceWithMail(program, test.start, true, "DEMO"), test.slot);
  }
}

TEST_F(ReadingLoopTest, PersonalFirstThenTheListAndTheBookmark) {
  Open();
  // Q leaves the Personal reader. Esc then leaves the list, which offers conference 1 as the next
  // one with mail.
  Run({'Q', key::kEsc});
  EXPECT_EQ(work.ShownNumbers(), (std::vector<std::string>{"11"}));
  EXPECT_EQ(ListStatuses(), (std::vector<std::string>{"Conference: 1   Num Msgs: 2"}));
  EXPECT_EQ(Bookmark(), std::string("\xC4\x09", 2));  // 2500
  // Row 12 is expected to be fully blank once the loop has returned.
  EXPECT_EQ(work.program().console.RowText(12), std::string(80, ' '));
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
  // With this bookmark, reading starts in conference 3 and Personal is not read first.
  WriteFile(work.Path("BOOKMARK"), std::string("\x03\x00", 2));
  Run({'Q', key::kEsc});
  EXPECT_EQ(work.ShownNumbers(), (std::vector<std::string>{"30"}));
}

TEST_F(ReadingLoopTest, DamagedBookmarkStartsAtConferenceZero) {
  Open();
  for (const std::string& bookmark : {std::string("\x03", 1), std::string("\xFB\xFF", 2), std::string("\x0F\x27", 2),
                                      std::string("\xC5\x09", 2)}) {
    WriteFile(work.Path("BOOKMARK"), bookmark);
    // Resets conference 1's read flags so message 10 is unread again and each case starts from the
    // same state.
    WriteFile(work.Path("001.RD"), std::string(2, '\0'));
    // Drops the screens recorded in the previous case so they do not mix with this one.
    work.terminal().screens_at_keys.clear();
    Run({'Q', key::kEsc});
    // Every case falls back to conference 0. Conference 0 is empty, so the walk moves on to
    // conference 1 and shows its first unread message, 10. The bookmark is rewritten to conference
    // 1.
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

TEST_F(ReadingLoopTest, EmptyConferenceChosenReturnsToTheList) {
  Open();
  // From conference 1 (position 3) down to conference 5 (position 7).
  Run({'Q', key::kDown, key::kDown, key::kDown, key::kDown, key::kEnter, key::kEsc});
  EXPECT_EQ(ListStatuses(), (std::vector<std::string>{"Conference: 1   Num Msgs: 2", "Conference: 2   Num Msgs: 0",
                                                      "Conference: 3   Num Msgs: 1", "Conference: 4   Num Msgs: 0",
                                                      "Conference: 5   Num Msgs: 0", "Conference: 1   Num Msgs: 2"}));
  EXPECT_EQ(Bookmark(), std::string("\x05\x00", 2));
}

TEST_F(ReadingLoopTest, NoMailAnywhereGoesToTheListAtOnce) {
  work.OpenPacket(qwkgen::PacketSpec{.user = "JOHN DOE", .conferences = {{0, "Main", {}}, {1, "Cooking", {}}}});
  // With no mail anywhere, the list opens at once with its bar on Personal and shows nothing from
  // the reader.
  Run({key::kEsc});
  EXPECT_TRUE(work.ShownNumbers().empty());
  EXPECT_EQ(ListStatuses(), (std::vector<std::string>{"Personal Msgs: 0"}));
  EXPECT_EQ(Bookmark(), std::string("\x00\x00", 2));
}

TEST_F(ReadingLoopTest, BookmarkThatCannotBeWrittenIsSilent) {
  Open();
  // A directory in the bookmark's place makes writing it fail; the run still ends with every key
  // consumed.
  std::filesystem::create_directory(work.Path("BOOKMARK"));
  Run({'Q', key::kEsc});
  EXPECT_TRUE(std::filesystem::is_directory(work.Path("BOOKMARK")));
}

}  // namespace
