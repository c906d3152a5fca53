#include "screens/message_count.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/fatal_exit.h"
#include "packet/conference_table.h"
#include "packet/control_file.h"
#include "packet/indexes.h"
#include "qwkgen/packet_writer.h"
#include "testing/screen_asserts.h"
#include "testing/test_support.h"
#include "ui/ansi.h"

namespace {

namespace fs = std::filesystem;

qwkgen::Message To(const std::string& to) {
  qwkgen::Message message;
  message.to = to;
  message.lines = {"text"};
  return message;
}

// The window's inside starts at screen column 6, row 5.
constexpr int kLeft = 5;
constexpr int kTop = 4;

class MessageCountTest : public ::testing::Test {
 protected:
  MessageCountTest() {
    fs::current_path(work.path());
    AllocateConferenceTable(rig.program);
    contents.user = "JOHN DOE";
    contents.conferences = {{0, "Main", {To("ALL"), To("ALL"), To("ALL")}},
                        {5, "Five", {To("ALL"), To("ALL"), To("ALL"), To("ALL")}}};
  }
  // Opens the packet as the packet loop does up to the count screen.
  void Show() {
    qwkgen::WriteUnpacked(contents, work.path().string());
    ReadControlFile(rig.program);
    ScanIndexes(rig.program);
    rig.terminal.Key(' ');
    EndRunIfAskedFor(rig.program, ShowMessageCounts(rig.program));
  }
  // Text at a position inside the window, as shown while the key was awaited.
  std::string At(int x, int y, int length) { return TextAt(rig.terminal.Screen(), kLeft + x, kTop + y, length); }

  CurrentDirGuard guard;
  TempDir work;
  TestRig rig;
  qwkgen::PacketSpec contents;
};

TEST_F(MessageCountTest, RunsThroughTheConferencesWithARunningTotal) {
  Show();
  EXPECT_EQ(At(5, 2, 10), "     Door:");
  EXPECT_EQ(At(16, 2, 5), "QMail");
  EXPECT_EQ(At(2, 12, 19), "Number of Messages:");
  EXPECT_EQ(At(26, 12, 2), "-\xAF");
  EXPECT_EQ(At(22, 8, 3), "  5");
  EXPECT_EQ(At(22, 10, 10), "Five      ");
  EXPECT_EQ(At(22, 12, 3), "  4");
  EXPECT_EQ(At(29, 12, 3), "  7");
  EXPECT_EQ(At(2, 16, 24), "        Press <ANY> key ");
  EXPECT_TRUE(AllAttributes(rig.terminal.Screen(), kLeft + 22, kTop + 8, 3, rig.program.Colour(kWindowTitle)));
  EXPECT_TRUE(AllAttributes(rig.terminal.Screen(), kLeft + 2, kTop + 8, 19, rig.program.Colour(kWindowText)));
}

TEST_F(MessageCountTest, NoPersonalMailAndNoExtrasLeaveTheirPlacesEmpty) {
  Show();
  EXPECT_EQ(At(22, 14, 3), "   ");
  EXPECT_EQ(At(22, 4, 1), " ");
  EXPECT_EQ(At(22, 5, 1), " ");
  EXPECT_EQ(At(22, 6, 1), " ");
}

TEST_F(MessageCountTest, CountsPersonalMailAndMarksTheExtras) {
  contents.conferences[1].messages.push_back(To("JOHN DOE"));
  contents.conferences[0].messages.push_back(To("john doe"));
  contents.bulletins = {{2, 1, "a bulletin"}};
  contents.new_files = "FILE.ZIP  new\r\n";
  contents.news_file = "NEWS";
  contents.news_text = "news\r\n";
  Show();
  EXPECT_EQ(At(22, 14, 3), "  2");
  EXPECT_EQ(At(22, 4, 1), "\xFB");
  EXPECT_EQ(At(22, 5, 1), "\xFB");
  EXPECT_EQ(At(22, 6, 1), "\xFB");
  EXPECT_EQ(At(29, 12, 3), "  9");
}

TEST_F(MessageCountTest, NamesTheDoor) {
  contents.registration = 25000;  // a TomCat! registration number
  Show();
  EXPECT_EQ(At(16, 2, 7), "TomCat!");
}

// A DOOR.ID naming its door is believed over the guess from the control
// file; one that names none, or none at all, leaves the guess.
TEST_F(MessageCountTest, ShowsTheDoorADoorIdNames) {
  struct Case {
    std::string door_id;  // empty: no DOOR.ID
    std::string shown;
  } cases[] = {
      {"DOOR = Synchronet\r\nVERSION = 3.21a\r\nCONTROLTYPE = ADD\r\n", "Synchronet 3.21a"},
      {"DOOR = ViSiON/3\r\nVERSION = 1.0\r\n", "ViSiON/3 1.0"},
      {"VERSION = 2\r\nCONTROLNAME = X\r\n", "QMail"},
      {"", "QMail"},
      {"DOOR = \x01\x1B[2J" + std::string(5000, 'D') + "\r\n", "??[2J" + std::string(53, 'D')},  // as far as the screen goes
  };
  for (const Case& c : cases) {
    contents.door_files.clear();
    if (!c.door_id.empty()) contents.door_files = {{"DOOR.ID", c.door_id}};
    fs::remove(work / "DOOR.ID");
    Show();
    EXPECT_EQ(At(16, 2, static_cast<int>(c.shown.size()) + 1), c.shown + " ") << c.door_id.substr(0, 40);
    EXPECT_EQ(At(5, 2, 10), "     Door:");
  }
}

// Counts are exact however many digits they have; the arrow and the total
// move right and the window widens when they need the room.
TEST_F(MessageCountTest, CountsOfFiveDigitsAreShownExactly) {
  contents.conferences[1].messages.assign(10000, To("ALL"));
  contents.conferences[0].messages.assign(1881, To("ALL"));
  Show();
  EXPECT_EQ(At(2, 12, 35), "Number of Messages: 10000 -\xAF 11881 ");
  // The frame stands right of the total, one blank after it.
  EXPECT_EQ(TextAt(rig.terminal.Screen(), kLeft + 37, kTop + 12, 1), "\xBA");
  EXPECT_EQ(TextAt(rig.terminal.Screen(), kLeft, kTop, 1), "\xC9");
}

TEST_F(MessageCountTest, FourDigitCountsWidenTheWindowByTheirDigits) {
  contents.conferences[1].messages.assign(1881, To("ALL"));
  Show();
  EXPECT_EQ(At(2, 12, 33), "Number of Messages: 1881 -\xAF 1884 ");
  EXPECT_EQ(TextAt(rig.terminal.Screen(), 40, kTop + 12, 1), "\xBA");
}

// Long conference names are shown whole: the window widens for them, and
// a name wider than the screen allows runs on into the row below.
TEST_F(MessageCountTest, LongConferenceNamesAreShownWhole) {
  const std::string name = "Fidonet [*] International Recipes Exchange Echo";
  contents.conferences[1].name = name;
  contents.conferences[0].name = "Main board of a board with a very long name indeed";
  Show();
  EXPECT_EQ(At(22, 10, 48), name + " ");
  const std::string longest = std::string(120, 'L');
  contents.conferences[1].name = longest;
  Show();
  EXPECT_EQ(TextAt(rig.terminal.Screen(), 80, kTop, 1), "\xBB");  // the window reaches the screen's edge
  EXPECT_EQ(At(22, 10, 53), std::string(52, 'L') + " ");
  EXPECT_EQ(At(22, 11, 53), std::string(49, 'L') + "... ");
  EXPECT_EQ(At(2, 12, 19), "Number of Messages:");  // the count row stays in its place
}

TEST_F(MessageCountTest, ConvertsTheIndexesAndLeavesACleanScreen) {
  Show();
  EXPECT_EQ(ReadFile(work / "005.NDX").substr(0, 5), qwkgen::ConvertedIndexRecord(7 * 128, 5));
  EXPECT_EQ(ReadFlagFile(work / "005.RD", 4), std::string(4, '\0'));
  EXPECT_EQ(ReadFlagFile(work / "000.RD", 3), std::string(3, '\0'));
  EXPECT_EQ(rig.program.windows.Count(), 0);
  EXPECT_NE(rig.terminal.raw_output.find(AnsiColourText(rig.program.screen_info.start_attribute)), std::string::npos);
  EXPECT_EQ(rig.program.console.RowText(12).find_first_not_of(' '), std::string::npos);
}

TEST_F(MessageCountTest, MissingMessageFileEndsBeforeTheWindowOpens) {
  qwkgen::WriteUnpacked(contents, work.path().string());
  fs::remove(work / "MESSAGES.DAT");
  ReadControlFile(rig.program);
  ScanIndexes(rig.program);
  EXPECT_THROW(EndRunIfAskedFor(rig.program, ShowMessageCounts(rig.program)), ProgramExit);
  EXPECT_EQ(rig.program.windows.Count(), 0);
}

TEST_F(MessageCountTest, MissingIndexClosesTheWindowAndEndsTheRunAtOnce) {
  qwkgen::WriteUnpacked(contents, work.path().string());
  ReadControlFile(rig.program);
  ScanIndexes(rig.program);
  fs::remove(work / "005.NDX");  // counted, but the file has gone
  try {
    EndRunIfAskedFor(rig.program, ShowMessageCounts(rig.program));
    FAIL() << "expected the run to end";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 1);
    EXPECT_FALSE(exit.orderly);
  }
  EXPECT_EQ(rig.program.windows.Count(), 0);
  std::string screen;
  for (int row = 1; row <= rig.program.console.Height(); ++row) screen += rig.program.console.RowText(row) + "\n";
  EXPECT_NE(screen.find("Error openning the file 005.NDX."), std::string::npos) << screen;
}

}  // namespace
