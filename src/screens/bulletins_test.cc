// The bulletin, new-files and news screens on a scripted terminal, over
// board texts written into a scratch work directory: the list, the viewer
// with the macros expanded, the news pauses, and texts that are damaged or
// hostile (huge, binary, without line ends, with escape sequences and NUL
// bytes, named with a path, more files than the list holds).
#include "screens/bulletins.h"

#include <gtest/gtest.h>

#include <string>

#include "packet/conference_table.h"
#include "testing/recording_terminal.h"
#include "testing/screen_asserts.h"
#include "testing/test_support.h"
#include "ui/keys.h"
#include "ui/window.h"

namespace {

class BoardTextTest : public testing::Test {
 protected:
  BoardTextTest() : program(system, terminal) {
    std::filesystem::current_path(work.path());
    program.ScreenBuffer.assign(80 * 50, Cell{' ', 0x1F});
    program.UserInfoTable[0] = "JOHN DOE";
    program.UserInfoTable[2] = "Springfield";
  }
  void Write(const std::string& name, const std::string& bytes) { WriteFile(work / name, bytes); }
  const Console& Screen() const { return terminal.Screen(); }
  std::string Row(int row) const { return Screen().RowText(row); }
  std::string Status() const { return Row(25).substr(1, 60); }

  TempDir work;
  CurrentDirGuard keep_directory;
  System system;
  RecordingTerminal terminal;
  Program program;
};

TEST_F(BoardTextTest, BulletinListViewsExpandedTextAndMovesTheBarOn) {
  Write("BLT-0.1", "Hello @USER@ of @CITY@, @NOSUCH@ stays.\r\nSecond line\r\n");
  Write("BLT-0.2", "Other bulletin\r\n");
  Write("BLT-3.1", "Conference three\r\n");
  terminal.Key(key::kEnter);  // the first name
  terminal.Key(key::kEsc);    // leave the viewer: the bar moves on
  terminal.Key(key::kEsc);    // leave the list
  ShowBulletins(program, 0);
  EXPECT_EQ(terminal.PendingKeys(), 0u);

  const Console& list = terminal.screens_at_keys[0];
  EXPECT_EQ(TextAt(list, 33, 11, 13), "\x11 Bulletins \x10");
  const std::string first = TextAt(list, 1, 12, 12);
  const std::string second = TextAt(list, 1, 13, 12);
  EXPECT_TRUE((first == "BLT-0.1     " && second == "BLT-0.2     ") ||
              (first == "BLT-0.2     " && second == "BLT-0.1     "))
      << first << "|" << second;
  EXPECT_EQ(TextAt(list, 1, 14, 12), std::string(12, ' '));  // conference 3 is not listed
  EXPECT_EQ(TextAt(list, 2, 25, 37), "Use cursor keys to move highlight bar");

  const std::string viewed = TextAt(terminal.screens_at_keys[1], 1, 1, 60);
  if (first == "BLT-0.1     ") {
    EXPECT_EQ(viewed.substr(0, 48), "Hello JOHN DOE of Springfield, @NOSUCH@ stays.  ");
    EXPECT_EQ(TextAt(terminal.screens_at_keys[1], 1, 2, 11), "Second line");
  }
  // Back on the list the bar stands on the second name.
  EXPECT_EQ(AttributesAt(terminal.screens_at_keys[2], 1, 13, 1)[0], 0x70);
}

// The news read from the conference list stands over the list's window;
// the help box closed leaves the news the whole screen for its next page.
TEST_F(BoardTextTest, NewsOverAListsWindowGoesOnOverTheWholeScreenAfterTheHelp) {
  Write("NEWS", "\x1B[2J\x1B[1;32mBoard news\r\n\x1B[0m\r\n* Second line\r\n");
  program.NewsFile = "NEWS";
  program.config.SoundOn = 0;
  ASSERT_EQ(OpenWindow(program, 3, 1, 78, 22, 1, " Conferences ", kWindowText), 0);
  terminal.Key(key::kF1).Key(key::kEsc).Type("xx");
  ShowNews(program);
  EXPECT_EQ(terminal.PendingKeys(), 0u);
  ASSERT_EQ(terminal.screens_at_keys.size(), 4u);
  EXPECT_NE(terminal.texts_at_keys[1].find("News Help"), std::string::npos);
  const Console& page = terminal.screens_at_keys[3];
  EXPECT_EQ(TextAt(page, 1, 1, 11), "Board news ");
  EXPECT_EQ(TextAt(page, 1, 3, 13), "* Second line");
  EXPECT_EQ(TextAt(page, 1, 4, 12), "-more (y/n)-");
  EXPECT_EQ(page.RowText(2), std::string(80, ' '));
  EXPECT_EQ(CloseWindow(program), 0);
}

TEST_F(BoardTextTest, NoBulletinsNoNewFilesNoNews) {
  Write("BLT-3.1", "Conference three\r\n");
  terminal.Key(key::kEnter).Key(key::kEnter).Key(key::kEnter);
  ShowBulletins(program, -2);
  ShowNewFiles(program);
  program.NewsFile = "NEWS";
  ShowNews(program);
  ASSERT_EQ(terminal.texts_at_keys.size(), 3u);
  EXPECT_NE(terminal.texts_at_keys[0].find("There are no bulletins."), std::string::npos);
  EXPECT_NE(terminal.texts_at_keys[1].find("There are no new files."), std::string::npos);
  EXPECT_NE(terminal.texts_at_keys[2].find("There is no News."), std::string::npos);
}

TEST_F(BoardTextTest, NewsNamedWithAPathIsNeverOpened) {
  TempDir elsewhere;
  WriteFile(elsewhere / "NEWS", "Secret text\r\n");
  for (const std::string& name : {elsewhere / "NEWS", std::string("../NEWS"), std::string("sub/NEWS")}) {
    program.NewsFile = name;
    terminal.Key(key::kEnter);
    ShowNews(program);
    EXPECT_FALSE(terminal.SawText("Secret")) << name;
    EXPECT_NE(terminal.texts_at_keys.back().find("There is no News."), std::string::npos) << name;
  }
}

TEST_F(BoardTextTest, NewsPausesEveryScreenAndAtClearScreenSequences) {
  std::string news;
  for (int i = 1; i <= 30; ++i) news += "News line " + std::to_string(i) + " for @USER@\r\n";
  news += "\x1B[2JAfter the clear\r\n";
  Write("NEWS", news);
  program.NewsFile = "NEWS";
  terminal.Type("y");  // after 23 lines
  terminal.Type("y");  // before the line that clears the screen
  terminal.Type("n");  // after the last page
  ShowNews(program);
  EXPECT_EQ(terminal.PendingKeys(), 0u);
  ASSERT_EQ(terminal.screens_at_keys.size(), 3u);
  const Console& first = terminal.screens_at_keys[0];
  EXPECT_EQ(first.RowText(1).substr(0, 25), "News line 1 for JOHN DOE ");
  EXPECT_EQ(first.RowText(23).substr(0, 26), "News line 23 for JOHN DOE ");
  EXPECT_EQ(first.RowText(24).substr(0, 12), "-more (y/n)-");
  const Console& second = terminal.screens_at_keys[1];
  EXPECT_EQ(second.RowText(1).substr(0, 26), "News line 24 for JOHN DOE ");
  EXPECT_EQ(second.RowText(8).substr(0, 12), "-more (y/n)-");
  const Console& third = terminal.screens_at_keys[2];
  EXPECT_EQ(third.RowText(1).substr(0, 15), "After the clear");
  EXPECT_EQ(third.RowText(2).substr(0, 12), "-more (y/n)-");
}

TEST_F(BoardTextTest, NewsAnsweredNStopsAtOnce) {
  std::string news;
  for (int i = 1; i <= 80; ++i) news += "Line " + std::to_string(i) + "\r\n";
  Write("NEWS", news);
  program.NewsFile = "NEWS";
  terminal.Type("N");
  ShowNews(program);
  EXPECT_EQ(terminal.screens_at_keys.size(), 1u);
  EXPECT_EQ(terminal.PendingKeys(), 0u);
}

// Texts a board should never send, each shown or refused without a crash,
// a hang or a control byte acting on the screen.
struct BadText {
  const char* name;
  std::string bytes;
  std::string first_row;  // what row 1 of the view starts with
  friend void PrintTo(const BadText& text, std::ostream* out) { *out << text.name; }
};

class BadBoardText : public BoardTextTest, public testing::WithParamInterface<BadText> {};

TEST_P(BadBoardText, NewFilesShowAsGlyphsWithinTheLineTable) {
  Write("NEWFILES.DAT", GetParam().bytes);
  terminal.Key(key::kEnd).Key(key::kEsc);
  ShowNewFiles(program);
  EXPECT_EQ(terminal.PendingKeys(), 0u);
  const Console& shown = terminal.screens_at_keys[0];
  EXPECT_EQ(shown.RowText(1).substr(0, GetParam().first_row.size()), GetParam().first_row);
  // The status line stays where it belongs: nothing in the text moved the
  // cursor or scrolled the screen.
  EXPECT_NE(shown.RowText(25).find("F1-Help"), std::string::npos);
  // The viewer never holds more than its 200 lines.
  EXPECT_LE(ReadBoardTextLines(program, "NEWFILES.DAT"), 200);
}

TEST_P(BadBoardText, NewsRendersWithoutControlBytesReachingTheTerminal) {
  Write("NEWS", GetParam().bytes);
  program.NewsFile = "NEWS";
  for (int i = 0; i < 4; ++i) terminal.Type("y");
  terminal.Type("n");
  ShowNews(program);
  // Every key wait presented cells; nothing was written raw.
  EXPECT_TRUE(terminal.raw_output.empty());
  EXPECT_GE(terminal.screens_at_keys.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BadBoardText,
    testing::Values(BadText{"NoLineEnds", std::string(100000, 'x'), "xxxxxxxxxx"},
                    BadText{"Binary", std::string("\x01\x02\x7F\xFE\xFF\x08\x07\r\x0Cz\r\n", 12), "\x01\x02\x7F\xFE\xFF\x08"},
                    BadText{"Nul", std::string("ab\0cd\r\nnext\r\n", 12), std::string("ab\0cd", 5)},
                    BadText{"Escape", "\x1B[2J\x1B[31mRed\x1B[H text\r\n", "\x1B[2J\x1B[31mRed"},
                    BadText{"Huge", std::string(300000, 'y') + "\r\n" + std::string(5000, '\n'), "yyyyyyyy"},
                    BadText{"EndOfFileMark", "Before\r\n\x1A" "After\r\n", "Before"}),
    [](const testing::TestParamInfo<BadText>& info) { return info.param.name; });

TEST_F(BoardTextTest, LinesAreCutTo79AndOnly200AreRead) {
  std::string text = std::string(85, 'a') + "\r\n";
  for (int i = 0; i < 250; ++i) text += "Line " + std::to_string(i) + "\r\n";
  Write("NEWFILES.DAT", text);
  EXPECT_EQ(ReadBoardTextLines(program, "NEWFILES.DAT"), 200);
  EXPECT_EQ(program.TextLines[0], std::string(79, 'a'));
  EXPECT_EQ(program.TextLines[1], "aaaaa");  // the rest of the 85 comes as the next line
  EXPECT_EQ(program.TextLines[2], "Line 0");
}

TEST_F(BoardTextTest, MoreBulletinsThanTheListHoldsAreCutWithANote) {
  for (int i = 1; i <= 40; ++i) Write("BLT-1." + std::to_string(i), "Bulletin\r\n");
  terminal.Key(key::kEsc);
  ShowBulletins(program, 1);
  const Console& list = terminal.screens_at_keys[0];
  EXPECT_NE(list.RowText(25).find("(32 of 40 listed)"), std::string::npos) << list.RowText(25);
  // 32 names: columns of 13, 15 apart; the 33rd place stays empty.
  EXPECT_NE(TextAt(list, 31, 17, 12), std::string(12, ' '));
  EXPECT_EQ(TextAt(list, 31, 18, 12), std::string(12, ' '));
}

}  // namespace
