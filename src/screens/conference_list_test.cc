/*
 * Tests drive ShowConferenceList through a scripted TestRig terminal: keys and clicks are queued
 * first, the screen runs until it returns, and the tests check the slot it returned, the cells and
 * colours it drew and the status line. Packet rebuilds the conference table before a run, and Run
 * checks that every scripted key was read. A few tests rely on ScriptExhausted, thrown when the
 * screen waits for a key after the script has run out, and read the screen text it carries.
 * FullNameListTest moves into a temporary directory and gives conference 3 a name too long for the
 * grid, so the one-row-per-entry list is drawn instead.
 */
#include "screens/conference_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "packet/conference_table.h"
#include "packet/indexes.h"
#include "testing/test_support.h"
#include "ui/keys.h"

namespace {

class ConferenceListTest : public testing::Test {
 protected:
  // The table is allocated once for each test, before any Packet call fills it.
  ConferenceListTest() { AllocateConferenceTable(program); }

  // Conferences 0 to highest named "Conf <n>"; the listed ones get mail.
  void Packet(int highest, const std::vector<int>& with_mail, int personal = 0, int replies = 0) {
    // Every slot is reset first, so a second Packet call in the same test keeps nothing from the
    // first.
    program.ConferenceTable.assign(kConferenceSlots, ConferenceRecord{});
    // This equals the entry count N the tests quote: highest + 1 conferences plus Personal and
    // Replies, so Packet(247) gives N = 250 and Packet(9) gives N = 12.
    program.ConferenceLimit = highest + 3;
    for (int n = 0; n <= highest; ++n) {
      program.ConferenceTable[n].name = "Conf " + std::to_string(n);
      program.ConferenceTable[n].listed = true;
    }
    // Conference n gets n + 1 messages, so even conference 0 has mail and conference 3 shows "Num
    // Msgs: 4".
    for (int n : with_mail) program.ConferenceTable[n].message_count = static_cast<std::int16_t>(n + 1);
    program.ConferenceTable[kPersonalSlot] = {"Personal", static_cast<std::int16_t>(personal), 0};
    program.ConferenceTable[kRepliesSlot] = {"Replies", static_cast<std::int16_t>(replies), 0};
  }
  // A key still pending after the call means the screen returned before reading the whole script.
  int Run(int start, const std::vector<int>& keys) {
    for (int key : keys) rig.terminal.Key(key);
    int slot = ShowConferenceList(program, start, "DEMO");
    EXPECT_EQ(rig.terminal.PendingKeys(), 0u);
    return slot;
  }
  const Console& Screen() const { return rig.terminal.Screen(); }
  // Forty columns of the bottom row, starting at column 1, hold the status text.
  std::string Status() const { return Screen().RowText(25).substr(1, 40); }

  TestRig rig;
  Program& program = rig.program;
};

TEST_F(ConferenceListTest, LayoutMarksAndBar) {
  Packet(30, {3, 25}, 2);
  program.ConferenceTable[3].bulletin_flag = 1;
  program.ConferenceTable[4].bulletin_flag = 1;
  Run(kPersonalSlot, {key::kEsc});
  const Console& screen = Screen();
  EXPECT_EQ(screen.RowText(1).substr(7, 2), "\xC9\xCD");
  EXPECT_EQ(screen.RowText(1).substr(33, 15), "\x11 Conferences \x10");
  EXPECT_EQ(screen.RowText(22).substr(74, 1), "\xBC");
  // Position k stands in column (k / 20) * 13 + 2 and row k % 20 + 1 of the inside.
  EXPECT_EQ(screen.RowText(2).substr(9, 12), " \xFEPersonal  ");
  EXPECT_EQ(screen.RowText(3).substr(9, 9), "  Replies");
  // Conference n sits at position n + 2 after Personal and Replies, so conference 3 is position 5
  // on row 7, conference 18 is position 20 at the top of the second column, and conference 25 is
  // position 27 on row 9.
  EXPECT_EQ(screen.RowText(7).substr(9, 8), "\x04\xFE" "Conf 3");
  EXPECT_EQ(screen.RowText(8).substr(9, 8), "\x04 Conf 4");
  EXPECT_EQ(screen.RowText(2).substr(22, 9), "  Conf 18");
  EXPECT_EQ(screen.RowText(9).substr(22, 9), " \xFE" "Conf 25");
  // Only the twelve cells of the Personal entry carry the bar's colour; the cell just past them
  // does not.
  for (int column = 10; column < 22; ++column) EXPECT_EQ(screen.GetCellColour(column, 2), 0x70) << column;
  EXPECT_NE(screen.GetCellColour(22, 2), 0x70);
  EXPECT_EQ(Status(), "Personal Msgs: 2                        ");
}

TEST_F(ConferenceListTest, StatusTexts) {
  Packet(30, {3}, 2, 4);
  Run(kRepliesSlot, {key::kEsc});
  EXPECT_EQ(Status().substr(0, 11), "Replies: 4 ");
  Run(3, {key::kEsc});
  EXPECT_EQ(Status().substr(0, 30), "Conference: 3   Num Msgs: 4   ");
}

// A start entry without mail moves forward to the next entry with mail (5 to 7, 8 to 20); past the
// last one (21), or from an empty Replies, the bar falls back to Personal.
TEST_F(ConferenceListTest, StartingEntry) {
  struct Case {
    int personal, replies, start, slot;
  };
  Packet(30, {7, 20});
  for (const Case& c : {Case{1, 0, kPersonalSlot, kPersonalSlot}, Case{0, 0, kPersonalSlot, kPersonalSlot},
                        Case{0, 1, kRepliesSlot, kRepliesSlot}, Case{0, 0, kRepliesSlot, kPersonalSlot},
                        Case{0, 0, 5, 7}, Case{0, 0, 8, 20}, Case{0, 0, 21, kPersonalSlot}}) {
    program.ConferenceTable[kPersonalSlot].message_count = static_cast<std::int16_t>(c.personal);
    program.ConferenceTable[kRepliesSlot].message_count = static_cast<std::int16_t>(c.replies);
    EXPECT_EQ(Run(c.start, {key::kEnter}), c.slot) << c.start;
  }
}

// Enter, space, + and m in either case choose the entry; Esc and e in either case leave with -1.
TEST_F(ConferenceListTest, LeavingKeys) {
  Packet(30, {3});
  for (int key : std::vector<int>{key::kEnter, ' ', '+', 'm', 'M'}) EXPECT_EQ(Run(3, {key}), 3) << key;
  for (int key : std::vector<int>{key::kEsc, 'e', 'E'}) EXPECT_EQ(Run(3, {key}), -1) << key;
}

// A click moves the bar to the entry under it, a second click opens it;
// clicks beside the entries change nothing.
TEST_F(ConferenceListTest, ClicksMoveTheBarAndOpen) {
  // The first click on row 7 only moves the bar to conference 3; the second, on the same row,
  // opens it, so no key is needed.
  Packet(30, {3, 25});
  rig.terminal.Click(11, 7).Click(21, 7);  // conference 3, on its bar twice
  EXPECT_EQ(Run(kPersonalSlot, {}), 3);
  // Clicks at column 5 and on the frame change nothing; the click at (24, 2) moves the bar to
  // conference 18, which Enter then opens.
  rig.terminal.Click(5, 7).Click(23, 1).Click(24, 2);  // outside, frame, conference 18
  EXPECT_EQ(Run(kPersonalSlot, {key::kEnter}), 18);
  // A single click only moves the bar, so Esc still returns -1.
  rig.terminal.Click(11, 7);
  EXPECT_EQ(Run(kPersonalSlot, {key::kEsc}), -1);
}

// Results may fall outside 0 to n - 1, as with n = 12 from 5 giving -15 and n = 40 from 0 giving
// 40; the screen brings them back into range.
TEST(ConferenceListMovesTest, LeftAndRightFollowTheColumns) {
  struct Case {
    int n, position, left;
  };
  for (const Case& c : {Case{47, 5, 25}, Case{47, 0, 40}, Case{40, 5, 25}, Case{40, 0, 40}, Case{12, 5, -15},
                        Case{47, 30, 10}}) {
    EXPECT_EQ(PositionLeftOf(c.position, c.n), c.left) << c.n << " " << c.position;
  }
  EXPECT_EQ(PositionRightOf(5, 47), 25);
  EXPECT_EQ(PositionRightOf(30, 47), 10);
  EXPECT_EQ(PositionRightOf(45, 47), 5);
}

TEST_F(ConferenceListTest, LeftAndRightInTheList) {
  struct Case {
    int highest, start;  // start: a conference number with mail
    std::vector<int> keys;
    int slot;
  };
  // Conference 3 is position 5: Left with N = 47 gives position 25, conference 23; with N = 12 it
  // gives -15, which ends on the last entry, conference 9.
  for (const Case& c : {Case{44, 3, {key::kLeft}, 23}, Case{37, 3, {key::kLeft}, 23},
                        Case{9, 3, {key::kLeft}, 9},                 // N = 12: to the last entry
                        Case{9, 3, {key::kLeft, key::kLeft}, 9},     // and it stays there
                        Case{37, 3, {key::kRight, key::kRight}, 3},  // N = 40: past the end back to row 5
                        Case{9, 3, {key::kRight}, 3}}) {
    Packet(c.highest, {c.start});
    std::vector<int> keys = c.keys;
    keys.push_back(key::kEnter);
    EXPECT_EQ(Run(c.start, keys), c.slot) << c.highest;
  }
}

TEST_F(ConferenceListTest, LeftFromTheFirstEntryOfASmallList) {
  Packet(9, {});
  EXPECT_EQ(Run(kPersonalSlot, {key::kLeft, key::kEnter}), kPersonalSlot);
  // With N = 12 Left from position 0 stays on Personal.
  Packet(37, {});  // N = 40: from 0 to 40, which lies past the end: back to 0
  EXPECT_EQ(Run(kPersonalSlot, {key::kLeft, key::kEnter}), kPersonalSlot);
}

// With N = 250, Up from Personal wraps to position 249, conference 247; PgDn from 0 lands on
// position 100, conference 98; End stays on the page, giving position 99, conference 97; three
// PgDn wrap back to Personal.
TEST_F(ConferenceListTest, UpDownHomeEndAndPagesWrap) {
  Packet(247, {});  // N = 250: pages of 100, 100 and 50
  struct Case {
    std::vector<int> keys;
    int slot;
  };
  for (const Case& c : {Case{{key::kUp}, 247}, Case{{key::kUp, key::kDown}, kPersonalSlot},
                        Case{{key::kPgUp}, 247}, Case{{key::kPgDn}, 98}, Case{{key::kDown, key::kPgDn, key::kPgDn}, 199},
                        Case{{key::kPgDn, key::kPgDn, key::kPgDn}, kPersonalSlot}, Case{{key::kEnd}, 97},
                        Case{{key::kPgDn, key::kPgDn, key::kEnd}, 247}, Case{{key::kEnd, key::kHome}, kPersonalSlot}}) {
    std::vector<int> keys = c.keys;
    keys.push_back(key::kEnter);
    EXPECT_EQ(Run(kPersonalSlot, keys), c.slot) << c.keys.size();
  }
}

// Tab searches forward for the next entry with mail and wraps through the empty Personal to
// Replies; Shift+Tab searches backward, so from Replies it wraps round to conference 20.
TEST_F(ConferenceListTest, TabSearchesForMail) {
  Packet(30, {4, 20}, 0, 1);
  EXPECT_EQ(Run(4, {key::kTab, key::kEnter}), 20);
  EXPECT_EQ(Run(20, {key::kTab, key::kEnter}), kRepliesSlot);  // wraps to the start
  EXPECT_EQ(Run(4, {key::kShiftTab, key::kEnter}), kRepliesSlot);
  EXPECT_EQ(Run(kRepliesSlot, {key::kShiftTab, key::kEnter}), 20);
}

// With no other entry holding mail, Tab and Shift+Tab choose the current entry at once, with no
// Enter in the script.
TEST_F(ConferenceListTest, TabWithoutOtherMailChoosesTheEntry) {
  Packet(30, {4});
  EXPECT_EQ(Run(4, {key::kTab}), 4);
  Packet(30, {});
  EXPECT_EQ(Run(kPersonalSlot, {key::kShiftTab}), kPersonalSlot);
}

// Right from position 6 goes to position 26, which is conference 24.
TEST_F(ConferenceListTest, MessageConferenceFollowsTheBar) {
  Packet(30, {4});
  Run(4, {key::kDown, key::kEsc});
  EXPECT_EQ(program.MessageConference, 4);  // the entry under the bar when Down was read
  Run(4, {key::kRight, key::kEsc});
  EXPECT_EQ(program.MessageConference, 24);  // Right: the entry it moved to
  Run(4, {key::kUp, key::kEnter});
  EXPECT_EQ(program.MessageConference, 3);
}

TEST_F(ConferenceListTest, PseudoConferencesRefuseConferenceCommands) {
  Packet(30, {4}, 1, 1);
  struct Case {
    int start;
    int key;
    const char* text;
  };
  for (const Case& c : {Case{kPersonalSlot, 'a', " Cannot Add this conference "},
                        Case{kRepliesSlot, 'D', " Cannot Drop this conference "},
                        Case{kPersonalSlot, 'r', " Cannot Reset this conference "}}) {
    // Each case needs its own rig, because the WARNING waits for a key and the empty script then
    // throws ScriptExhausted, whose text is the screen showing the warning.
    TestRig fresh;
    AllocateConferenceTable(fresh.program);
    fresh.program.ConferenceTable = program.ConferenceTable;
    fresh.program.ConferenceLimit = program.ConferenceLimit;
    fresh.terminal.Key(c.key);
    try {
      ShowConferenceList(fresh.program, c.start, "DEMO");
      FAIL() << "the list did not wait";
    } catch (const ScriptExhausted& exhausted) {
      std::string screen = exhausted.what();
      EXPECT_NE(screen.find(c.text), std::string::npos) << c.text;
      EXPECT_NE(screen.find(" WARNING "), std::string::npos);
    }
  }
  // Dismissed with any key, the list goes on.
  EXPECT_EQ(Run(kPersonalSlot, {'a', 'x', 'D', 'x', 'R', 'x', key::kEnter}), kPersonalSlot);
  EXPECT_EQ(program.windows.Count(), 0);
}

TEST_F(ConferenceListTest, OtherCommandsWaitForTheirScreens) {
  Packet(30, {4});
  // R opens the Reset Pointer window; Esc there writes nothing.
  EXPECT_EQ(Run(4, {'r', key::kEsc, 'b', 'f', 'n', 'u', key::kEnter}), 4);
}

// An information screen seen at another size cannot put back the picture
// saved before it: the list draws itself again at the new size.
TEST_F(ConferenceListTest, AfterAnInformationScreenAtAnotherSizeTheListIsDrawnAgain) {
  Packet(30, {4});
  // The terminal grows to 120 by 40 while the information screen is open, and 'x' dismisses that
  // screen.
  rig.terminal.Key('u').Resize(120, 40).Key('x');
  EXPECT_EQ(Run(4, {key::kEnter}), 4);
  const std::string text = rig.terminal.ScreenText();
  EXPECT_EQ(Screen().Width(), 120);
  EXPECT_EQ(text.find("Statistics for"), std::string::npos) << text;
  EXPECT_NE(text.find("\x11 Conferences \x10"), std::string::npos) << text;
  EXPECT_NE(text.find("Conf 30"), std::string::npos) << text;
  EXPECT_EQ(program.windows.Count(), 0);
}

// S opens the " Save Message " window: its Esc closes that window, not the
// list.
TEST_F(ConferenceListTest, SOffersToSaveTheMarkedMessages) {
  Packet(30, {4});
  // The Esc is spent on the save window, so the following Enter still reaches the list and chooses
  // conference 4.
  EXPECT_EQ(Run(4, {'s', key::kEsc, key::kEnter}), 4);
}

TEST_F(ConferenceListTest, HelpBox) {
  Packet(30, {4});
  // F1 opens the help box, which waits for a key until the empty script throws.
  rig.terminal.Key(key::kF1);
  try {
    ShowConferenceList(program, 4, "DEMO");
  } catch (const ScriptExhausted& exhausted) {
    std::string screen = exhausted.what();
    EXPECT_NE(screen.find("    R    - Reset message pointer in this conference"), std::string::npos);
    EXPECT_NE(screen.find("          <Esc> to exit this help screen"), std::string::npos);
  }
  const std::vector<std::string>& help = ConferenceListHelp();
  // The title comes first, then 21 lines; each line but the last ends with "\r\n".
  ASSERT_EQ(help.size(), 22u);
  EXPECT_EQ(help[0], " Help ");
  EXPECT_EQ(help[2], " Use the cursor keys to move the highlight bar.\r\n");
  EXPECT_EQ(help[10], "    E    - Exit & save replies\r\n");
  EXPECT_EQ(help[16], "  <Esc>  - Exit the Conference menu & save replies\r\n");
  EXPECT_EQ(help[21], "          <Esc> to exit this help screen");
}

// A packet whose names do not fit the grid's ten characters: one entry a
// row, numbers, whole names and total and unread counts under a heading.
class FullNameListTest : public ConferenceListTest {
 protected:
  // The guard is constructed before this body runs, so files written through FlagFileName land in
  // the temporary directory.
  FullNameListTest() { std::filesystem::current_path(work.path()); }
  void LongNames(int highest, const std::vector<int>& with_mail) {
    Packet(highest, with_mail);
    // One long full name is enough to switch the whole screen to the full-name list.
    program.ConferenceTable[3].full_name = kLongName;
  }
  static constexpr const char* kLongName = "Fidonet [*] International Recipes Exchange Echo";
  CurrentDirGuard guard;
  TempDir work;
};

TEST_F(FullNameListTest, ShowsWholeNamesWithTotalAndUnreadCounts) {
  LongNames(30, {3, 25});
  program.ConferenceTable[3].bulletin_flag = 1;
  // The flag file written for conference 3 makes its Unread column show 2 of its 4 messages.
  WriteFile(FlagFileName(program, 3), std::string("\x01\x00\x09\x00", 4));  // two of the four read
  Run(3, {key::kEsc});
  const Console& screen = Screen();
  EXPECT_EQ(screen.RowText(1).substr(2, 2), "\xC9\xCD");
  EXPECT_EQ(screen.RowText(1).substr(78, 2), "\xCD\xBB");
  EXPECT_EQ(screen.RowText(2).substr(4, 13), "    Conf Name");
  EXPECT_EQ(screen.RowText(2).substr(64, 14), "  Total Unread");
  EXPECT_EQ(screen.RowText(3).substr(4, 20), std::string(9, ' ') + "Personal   ");
  // Position 5 (conference 3) stands on the sixth row under the heading.
  const std::string entry = screen.RowText(8).substr(4, 74);
  // The 47-character name is padded to 51 columns, then Total and Unread take seven right-aligned
  // columns each.
  EXPECT_EQ(entry, "\x04\xFE     3 " + std::string(kLongName) + std::string(51 - 47, ' ') + "      4      2");
  for (int column = 5; column <= 78; ++column) EXPECT_EQ(screen.GetCellColour(column, 8), 0x70) << column;
  EXPECT_NE(screen.GetCellColour(79, 8), 0x70);
  // The forty-column status text cuts the full name short.
  EXPECT_EQ(Status(), "Conference: 3   Num Msgs: 4   Fidonet [*");
}

TEST_F(FullNameListTest, PagesHoldNineteenEntriesAndLeftAndRightTurnThem) {
  // Nineteen entries a page: PgDn lands on position 19, conference 17; End on position 18,
  // conference 16; Down and two Rights on position 39, conference 37; PgUp, Up and Left from
  // Personal all reach the last entry, position 42, conference 40.
  LongNames(40, {});  // N = 43: pages of 19, 19 and 5
  struct Case {
    std::vector<int> keys;
    int slot;
  };
  for (const Case& c : {Case{{key::kPgDn}, 17}, Case{{key::kRight}, 17}, Case{{key::kDown, key::kRight, key::kRight}, 37},
                        Case{{key::kEnd}, 16}, Case{{key::kPgUp}, 40}, Case{{key::kUp}, 40},
                        Case{{key::kLeft}, 40}, Case{{key::kPgDn, key::kLeft}, kPersonalSlot},
                        Case{{key::kPgDn, key::kPgDn, key::kRight}, kPersonalSlot}}) {
    std::vector<int> keys = c.keys;
    keys.push_back(key::kEnter);
    EXPECT_EQ(Run(kPersonalSlot, keys), c.slot) << c.keys.size() << " " << c.keys[0];
  }
}

TEST_F(FullNameListTest, ClicksPickWholeRows) {
  LongNames(30, {3, 25});
  // The first click moves the bar to position 5 on row 8 and the second, at the row's other end,
  // opens it.
  rig.terminal.Click(78, 8).Click(5, 8);  // conference 3, at both ends of its row
  EXPECT_EQ(Run(kPersonalSlot, {}), 3);
}

// Names of control bytes, of nothing or far too long keep to their row.
TEST_F(FullNameListTest, HostileNamesKeepToTheirRow) {
  LongNames(4, {1});
  program.ConferenceTable[1].full_name = std::string(3000, 'N');
  program.ConferenceTable[2].full_name = "\x1B[2J\x07\x01 bell and clear";
  program.ConferenceTable[4].name.clear();
  Run(1, {key::kEsc});
  const Console& screen = Screen();
  // The 3000-character name is cut to its 51 columns, and with no flag file all of conference 1's
  // messages count as unread.
  EXPECT_EQ(screen.RowText(6).substr(13, 51), std::string(51, 'N'));
  EXPECT_EQ(screen.RowText(6).substr(64, 16), "      2      2 \xBA");
  // Control bytes are written into the cells as they are, without moving the row.
  EXPECT_EQ(screen.RowText(7).substr(13, 6), "\x1B[2J\x07\x01");
  // Conference 4, with an empty short name, still gets its own row, position 6 on row 9, with its
  // number.
  EXPECT_EQ(screen.RowText(9).substr(4, 10), std::string(7, ' ') + "4  ");
}

}  // namespace
