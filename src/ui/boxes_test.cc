/*
 * Checks the WARNING, QUESTION and help boxes and the status line against a recording terminal
 * that plays queued keys and clicks and keeps what the screen showed. Each test queues input,
 * calls one box function, then reads cells, colours, the cursor and the window count. Where no key
 * is queued, the call ends in ScriptExhausted while its box is still drawn, so a test can inspect
 * an open box. Tests that need a clean program make their own TestRig, System or Program rather
 * than sharing the fixture's.
 */
#include "ui/boxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "testing/recording_terminal.h"
#include "testing/screen_asserts.h"
#include "testing/test_support.h"
#include "ui/keys.h"
#include "ui/sound.h"
#include "ui/window.h"

namespace {

// Gives every test a silent program, a colour for each slot and a patterned console, so any cell a
// box writes differs from the cells it leaves alone.
class BoxesTest : public ::testing::Test {
 protected:
  BoxesTest() {
    program().config.SoundOn = 0;
    // Each slot gets its own value (0x10 plus the slot), so a frame, text or title drawn with the
    // wrong slot fails the colour checks.
    for (int slot = 0; slot < kColourSlots; ++slot) program().config.ColourTable[slot] = 0x10 + slot;
    FillWithPattern(program().console);
  }
  Program& program() { return rig.program; }
  const Console& shown() { return rig.terminal.Screen(); }
  // Each new window must get the next index from 0, so this also asserts that no window was open
  // before.
  void OpenWindows(int count) {
    for (int i = 0; i < count; ++i) ASSERT_EQ(OpenWindow(program(), 5, 2, 20, 6, 0, "", 7, 7, 7), i);
  }
  TestRig rig;
};

TEST_F(BoxesTest, WarningStandsInTheMiddleAndWaitsForAnyKey) {
  const std::string text = "\r\n There are no bulletins. ";
  const int width = static_cast<int>(text.size()) - 2;  // 25
  // No key is queued, so the wait throws with the box still open; rows 2 and the console's height
  // 25 give top (25 - 2) / 2 = 11 and bottom 11 + 2 + 2 = 15.
  EXPECT_THROW(ShowWarning(program(), 2, width, text), ScriptExhausted);
  // left = (80 - 25) / 2 = 27, top = 11, right = left + 26, bottom = 15.
  EXPECT_EQ(TextAt(shown(), 27, 11, 1), "\xC9");
  EXPECT_EQ(TextAt(shown(), 53, 15, 1), "\xBC");
  EXPECT_NE(TextAt(shown(), 27, 11, 27).find("\x11 WARNING \x10"), std::string::npos);
  // The text's leading "\r\n" leaves the first inner row blank, so the words start on row 13.
  EXPECT_EQ(TextAt(shown(), 28, 12, 25), std::string(25, ' '));
  EXPECT_EQ(TextAt(shown(), 28, 13, 25), " There are no bulletins. ");
  EXPECT_TRUE(AllAttributes(shown(), 28, 13, 25, program().Colour(kWarningText)));
  EXPECT_EQ(shown().GetCellColour(27, 11), program().Colour(kWarningFrame));

  // F1 with no help list is an ordinary key and ends the wait; afterwards no window is left and
  // every cell the box covered is back as it was.
  TestRig fresh;
  FillWithPattern(fresh.program.console);
  Console before = fresh.program.console;
  fresh.terminal.Key(key::kF1);
  ShowWarning(fresh.program, 2, width, text);
  EXPECT_EQ(fresh.program.windows.Count(), 0);
  EXPECT_EQ(fresh.program.console.Cells(), before.Cells());
}

// The reason comes from the failure handed in, whatever the last system
// call left behind.
TEST_F(BoxesTest, FileErrorNamesWhatFailedAndTheFailuresReason) {
  rig.terminal.Key(key::kEnter);
  // The reason comes from ENOSPC in the status through strerror.
  ShowFileError(program(), "Unable to save the bookmark", Status::IoError("BOOKMARK", ENOSPC));
  const std::string expected = std::string(" Unable to save the bookmark: ") + std::strerror(ENOSPC);
  EXPECT_NE(rig.terminal.ScreenText().find(expected), std::string::npos) << rig.terminal.ScreenText();
  EXPECT_EQ(program().windows.Count(), 0);
}

TEST_F(BoxesTest, WarningOpensAsTheSixthWindowButNotTheSeventh) {
  // With five windows open the warning is the sixth; the typed 'x' closes it and the count returns
  // to 5.
  OpenWindows(5);
  rig.terminal.Type("x");
  ShowWarning(program(), 2, 10, "\r\n Warning. ");
  EXPECT_NE(rig.terminal.ScreenText().find(" WARNING "), std::string::npos);
  EXPECT_EQ(program().windows.Count(), 5);

  OpenWindows(0);
  // A sixth window now exists, so the warning cannot open: its text never shows, the status line
  // reports the lack of memory and the 'x' is still read.
  ASSERT_EQ(OpenWindow(program(), 5, 2, 20, 6, 0, "", 7, 7, 7), 5);
  rig.terminal.Type("x");
  ShowWarning(program(), 2, 10, "\r\n Warning. ");
  EXPECT_EQ(rig.terminal.ScreenText().find(" WARNING "), std::string::npos);
  EXPECT_EQ(TextAt(shown(), 1, 25, 26), " Cannot get enough memory ");
  EXPECT_EQ(rig.terminal.PendingKeys(), 0u);
}

TEST_F(BoxesTest, QuestionAcceptsOnlyYesOrNo) {
  struct Case {
    std::vector<int> keys;
    int answer;
  };
  const Case cases[] = {
      {{'y'}, 1},
      {{'Y'}, 1},
      {{'n'}, 0},
      {{'N'}, 0},
      {{key::kEsc, key::kEnter, 'x', key::kF1, ' ', 'N'}, 0},
      {{key::kEsc, 'q', 'y'}, 1},
  };
  for (const Case& test : cases) {
    // A fresh rig per case keeps one case's leftover keys or windows out of the next.
    TestRig local;
    local.program.config.SoundOn = 0;
    for (int k : test.keys) local.terminal.Key(k);
    EXPECT_EQ(AskQuestion(local.program, Question::kSavePlace), test.answer);
    // Every queued key is read: Esc, Enter, F1 and other letters are read and ignored until a Y or
    // N in either case arrives.
    EXPECT_EQ(local.terminal.PendingKeys(), 0u);
    EXPECT_EQ(local.program.windows.Count(), 0);
  }
}

TEST_F(BoxesTest, QuestionBoxGeometry) {
  const std::string question = QuestionText(Question::kSavePlace);
  EXPECT_EQ(question, "\n\r Do you want to save your place? [Y/N]");
  const int length = static_cast<int>(question.size());
  // length counts "\n\r" too: 40 characters, so left is (80 - 40) / 2 = 20 and the right frame is
  // at 20 + 40 + 1 = 61.
  const int left = (80 - length) / 2;
  EXPECT_THROW(AskQuestion(program(), Question::kSavePlace), ScriptExhausted);
  EXPECT_EQ(TextAt(shown(), left, 12, 1), "\xC9");
  EXPECT_EQ(TextAt(shown(), left + length + 1, 16, 1), "\xBC");
  EXPECT_NE(TextAt(shown(), left, 12, length + 2).find(" QUESTION "), std::string::npos);
  // "\n\r" takes the text to row 14 and prints nothing, so the 38 visible characters are length -
  // 2.
  EXPECT_EQ(TextAt(shown(), left + 1, 13, length), std::string(length, ' '));
  EXPECT_EQ(TextAt(shown(), left + 1, 14, length - 2), " Do you want to save your place? [Y/N]");
  // The cursor waits just after "[Y/N]": column 20 + 1 + 38 = 59.
  EXPECT_EQ(shown().CursorColumn(), left + 1 + length - 2);
  EXPECT_EQ(shown().CursorRow(), 14);
  EXPECT_EQ(shown().GetCellColour(left, 12), program().Colour(kQuestionFrame));
}

TEST_F(BoxesTest, QuestionTableTexts) {
  EXPECT_STREQ(QuestionText(Question::kReadAgain), "\n\r Do you want to read these messages again? [Y/N]");
  EXPECT_STREQ(QuestionText(Question::kExitOnCtrlC), "\n\r You pressed Ctrl-C. Do you wish to exit? [Y/N]");
  EXPECT_STREQ(QuestionText(Question::kPrinterError), "\n\r Printer error. Continue? [Y/N]");
  EXPECT_STREQ(QuestionText(Question::kUnpackReplies), "\n\r Do you want to Un-Archive the replies? [Y/N]");
  EXPECT_STREQ(QuestionText(Question::kLongLine),
               "\n\r Line found longer than 78 chars. Do you want to re-edit? [Y/N]");
  for (int number = 0; number < 10; ++number) {
    std::string text = QuestionText(static_cast<Question>(number));
    EXPECT_EQ(text.substr(0, 3), "\n\r ") << number;
    EXPECT_EQ(text.substr(text.size() - 5), "[Y/N]") << number;
  }
}

TEST_F(BoxesTest, CtrlCOnAQuestionOpensTheExitQuestionOnTop) {
  // Key 3 is Ctrl-C: while the question waits it raises the exit question as a second window, and
  // the script runs out with both open.
  rig.terminal.Key(3);
  EXPECT_THROW(AskQuestion(program(), Question::kReadAgain), ScriptExhausted);
  EXPECT_EQ(program().windows.Count(), 2);
  EXPECT_NE(rig.terminal.ScreenText().find("You pressed Ctrl-C. Do you wish to exit? [Y/N]"), std::string::npos);

  TestRig fresh;
  fresh.program.config.SoundOn = 0;
  // 'n' declines the exit question and its window closes; the first question then reads 'y' and
  // returns 1.
  fresh.terminal.Key(3).Type("ny");
  EXPECT_EQ(AskQuestion(fresh.program, Question::kReadAgain), 1);
  EXPECT_EQ(fresh.program.windows.Count(), 0);
}

TEST_F(BoxesTest, QuestionWithoutRoomCountsAsNo) {
  // With every window slot taken the question cannot open; one key is read and the answer is 0
  // even though it is 'y'.
  OpenWindows(kMaxWindows);
  rig.terminal.Type("y");
  EXPECT_EQ(AskQuestion(program(), Question::kSaveMarked), 0);
  EXPECT_EQ(TextAt(shown(), 2, 25, 24), "Cannot get enough memory");
}

TEST_F(BoxesTest, HelpBoxFitsItsLines) {
  // Sizes include "\r\n", so "Line one\r\n" counts 10 and "Second line" 11, the width.
  const std::vector<std::string> help = {" Help ", "Line one\r\n", "Second line"};
  // width 11, n 3: left (80 - 11) / 2 = 34, top (24 - 3) / 2 = 10, right 46, bottom 13.
  EXPECT_THROW(ShowHelpBox(program(), help), ScriptExhausted);
  EXPECT_EQ(TextAt(shown(), 34, 10, 1), "\xDA");
  EXPECT_EQ(TextAt(shown(), 46, 13, 1), "\xD9");
  // The title starts two columns in from the left frame, at 36.
  EXPECT_EQ(TextAt(shown(), 36, 10, 8), "\x11 Help \x10");
  // "\r\n" moves the cursor to the next row, and the rest of row 11 keeps the window's blanks.
  EXPECT_EQ(TextAt(shown(), 35, 11, 11), "Line one   ");
  EXPECT_EQ(TextAt(shown(), 35, 12, 11), "Second line");
  EXPECT_TRUE(AllAttributes(shown(), 35, 12, 11, program().Colour(kHelpText)));
  EXPECT_EQ(shown().GetCellColour(34, 10), program().Colour(kHelpFrame));
  // The title has its own colour, apart from the frame's.
  EXPECT_EQ(shown().GetCellColour(38, 10), program().Colour(kHelpTitle));
}

// The longest line fills the last inner row; since box text is written without scrolling, "a" must
// still be on row 11.
TEST_F(BoxesTest, HelpBoxWithTheLongestLineLastKeepsItsFirstLine) {
  const std::vector<std::string> help = {" H ", "a\r\n", "the longest line"};
  EXPECT_THROW(ShowHelpBox(program(), help), ScriptExhausted);
  // width 16: left 32, top 10.
  EXPECT_EQ(TextAt(shown(), 33, 11, 16), "a               ");
  EXPECT_EQ(TextAt(shown(), 33, 12, 16), "the longest line");
}

TEST(TallScreenBoxesTest, HelpBoxIsCentredOnATallScreen) {
  TestRig rig;
  rig.program.config.SoundOn = 0;
  // Both are set: the console holds the cells, while the box reads screen_info.height to place
  // itself.
  rig.program.console.Resize(80, 50);
  rig.program.screen_info.height = 50;
  std::vector<std::string> help = {" Help "};
  for (int i = 1; i <= 12; ++i) help.push_back("Line " + std::to_string(i) + (i < 12 ? "\r\n" : ""));
  EXPECT_THROW(ShowHelpBox(rig.program, help), ScriptExhausted);
  // n 13, width 9: left 35, top (49 - 13) / 2 = 18, bottom 31.
  EXPECT_EQ(TextAt(rig.terminal.Screen(), 35, 18, 1), "\xDA");
  EXPECT_EQ(TextAt(rig.terminal.Screen(), 36, 30, 7), "Line 12");
  EXPECT_EQ(TextAt(rig.terminal.Screen(), 35, 31, 1), "\xC0");
}

// Two entries give top (24 - 2) / 2 = 11 and bottom 13: frame, one line, frame.
TEST_F(BoxesTest, HelpBoxWithOneLineHasThreeRows) {
  const std::vector<std::string> help = {" Help ", "Only line"};
  EXPECT_THROW(ShowHelpBox(program(), help), ScriptExhausted);
  // width 9, n 2: left 35, top 11, bottom 13.
  EXPECT_EQ(TextAt(shown(), 35, 11, 1), "\xDA");
  EXPECT_EQ(TextAt(shown(), 35, 13, 1), "\xC0");
  EXPECT_EQ(TextAt(shown(), 36, 12, 9), "Only line");
}

TEST_F(BoxesTest, HelpBoxReturnsTheClosingKey) {
  const std::vector<std::string> help = {" Help ", "Line"};
  // Only Esc turns into 0; Enter comes back as 13 and F1 comes back itself because the box's own
  // wait has no help list.
  const std::pair<int, int> cases[] = {{key::kEsc, 0}, {'n', 'n'}, {key::kF1, key::kF1}, {key::kEnter, 13}};
  for (auto [pressed, returned] : cases) {
    rig.terminal.Key(pressed);
    EXPECT_EQ(ShowHelpBox(program(), help), returned);
    // Each box closes before returning, so the rig can be reused for the next case.
    EXPECT_EQ(program().windows.Count(), 0);
  }
}

// The key that ends a wait, and how many help boxes opened on the way.
TEST_F(BoxesTest, AnyKeyOrAClickContinuesAndF1ShowsTheHelpFirst) {
  const std::vector<std::string> help = {" Keys Help ", " Any key - Go on\r\n"};
  struct Case {
    bool with_help;
    std::vector<int> keys;  // 0 stands for a click
    int returned;
    int help_boxes;
  };
  const Case cases[] = {
      {true, {'x'}, 'x', 0},
      {true, {0}, key::kClick, 0},
      {true, {key::kF1, 'q', key::kEnter}, key::kEnter, 1},
      {true, {key::kF1, key::kEsc, key::kF1, 0, 0}, key::kClick, 2},
      {false, {key::kF1}, key::kF1, 0},
      {false, {0}, key::kClick, 0},
  };
  for (const Case& test : cases) {
    // Each case builds its own program around a fresh terminal, so queued keys and recorded texts
    // start empty.
    System system;
    RecordingTerminal terminal;
    Program local(system, terminal);
    for (int k : test.keys) {
      if (k == 0) {
        terminal.Click(40, 12);
      } else {
        terminal.Key(k);
      }
    }
    EXPECT_EQ(WaitForAnyKey(local, test.with_help ? &help : nullptr), test.returned);
    EXPECT_EQ(terminal.PendingKeys(), 0u);
    // The screen's text is recorded at every key read, so each help box is counted once, by the
    // key that closes it: F1, Esc, F1, click, click gives 2.
    const auto boxes = std::count_if(terminal.texts_at_keys.begin(), terminal.texts_at_keys.end(),
                                     [](const std::string& text) { return text.find("Keys Help") != std::string::npos; });
    EXPECT_EQ(boxes, test.help_boxes);
    EXPECT_EQ(local.windows.Count(), 0);
  }
}

TEST_F(BoxesTest, AClickClosesTheWarningAndTheHelpBox) {
  // The first click ends the warning; the second closes the help box, which returns 0 as for Esc.
  rig.terminal.Click(1, 1).Click(80, 25);
  ShowWarning(program(), 2, 25, "\r\n There are no bulletins. ");
  EXPECT_EQ(ShowHelpBox(program(), {" Help ", "Line"}), 0);
  EXPECT_EQ(rig.terminal.PendingKeys(), 0u);
  EXPECT_EQ(program().windows.Count(), 0);
}

TEST_F(BoxesTest, HelpBoxWithoutRoomSaysSoForASecond) {
  program().config.SoundOn = 1;
  OpenWindows(kMaxWindows);
  // Cleared here so only what the failed help box plays is compared.
  rig.terminal.sounds.clear();
  EXPECT_EQ(ShowHelpBox(program(), {" Help ", "Line"}), 0);
  EXPECT_EQ(rig.terminal.sounds, std::vector<int>{kSoundBuzz});
  // The status message stays up for kHelpFailurePause, 1000.
  EXPECT_EQ(rig.terminal.pauses, std::vector<int>{1000});
  EXPECT_EQ(TextAt(shown(), 1, 25, 25), " Unable to open a window ");
}

TEST_F(BoxesTest, StatusLineShowsTheNoteAndTheBoardName) {
  program().BoardName = "Test Board BBS";
  ShowStatus(program(), "Reading...");
  const Console& c = program().console;
  // 1 blank, the 10-character note, 53 blanks and the name with a blank after it make 79 cells;
  // the name starts at column 65.
  EXPECT_EQ(TextAt(c, 1, 25, 80).substr(0, 79),
            " Reading..." + std::string(53, ' ') + "Test Board BBS ");
  EXPECT_EQ(TextAt(c, 65, 25, 14), "Test Board BBS");
  EXPECT_TRUE(AllAttributes(c, 1, 25, 80, program().Colour(kStatusLine)));
  EXPECT_EQ(c.GetCell(80, 25).ch, 'A' + (80 + 25) % 26);  // the last cell keeps its character

  // An empty note blanks columns 1 to 64 and keeps the board's name.
  ShowStatus(program(), "");
  EXPECT_EQ(TextAt(c, 1, 25, 64), std::string(64, ' '));
  EXPECT_EQ(TextAt(c, 65, 25, 14), "Test Board BBS");
}

// A note as long as the row (a conference's whole name) stops one blank
// before the board's name instead of running into it.
TEST_F(BoxesTest, AStatusNoteThatReachesTheBoardNameStopsBeforeIt) {
  program().BoardName = "Test Board BBS";
  ShowStatus(program(), std::string(90, 'x'));
  // The 90 characters are cut to 62, so 1 + 62 + 1 + 14 + 1 fills the 79 cells with a blank before
  // the name.
  EXPECT_EQ(TextAt(program().console, 1, 25, 79), " " + std::string(62, 'x') + " Test Board BBS ");
}

TEST_F(BoxesTest, StatusLineBeforeAPacketHasAnEmptyRightEnd) {
  ShowStatus(program(), "Hello");
  // With no board name the whole right end is blanks: 1 + 5 + 73 = 79.
  EXPECT_EQ(TextAt(program().console, 1, 25, 79), " Hello" + std::string(73, ' '));
}

TEST_F(BoxesTest, StatusLineLastCellFollowsDirectVideo) {
  program().console.direct_video = false;
  const std::uint8_t before = program().console.GetCellColour(80, 25);
  ShowStatus(program(), "x");
  // Without direct video the last cell keeps its colour as well as its character.
  EXPECT_EQ(program().console.GetCellColour(80, 25), before);
}

TEST_F(BoxesTest, StatusLeavesTheCallersWindowColourAndCursor) {
  ASSERT_EQ(OpenWindow(program(), 10, 5, 40, 15, 0, " W ", 0x1E, 0x1F, 0x1F), 0);
  Console& c = program().console;
  c.SetAttribute(0x4C);
  c.GotoXY(7, 3);
  ShowStatus(program(), "Working");
  // The window's inner edges, one inside the frame at 10, 5, 40 and 15, come back unchanged, as do
  // the attribute and the window-relative cursor.
  EXPECT_EQ(c.Window().left, 11);
  EXPECT_EQ(c.Window().top, 6);
  EXPECT_EQ(c.Window().right, 39);
  EXPECT_EQ(c.Window().bottom, 14);
  EXPECT_EQ(c.Attribute(), 0x4C);
  EXPECT_EQ(c.WhereX(), 7);
  EXPECT_EQ(c.WhereY(), 3);
  // The note is placed in whole-screen columns, not inside the caller's window.
  EXPECT_EQ(TextAt(c, 2, 25, 7), "Working");
}

}  // namespace
