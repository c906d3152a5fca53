/*
 * Tests the pop-up window stack on a test rig with sound off and a patterned console, so that
 * restored and recoloured cells can be told from blank ones. Opening is checked for frame, title,
 * marks and shadow, for the inner window and cursor, for refusals that leave the console
 * untouched, and for the six-window limit. Closing is checked for restored cells and window. A
 * last group checks the tone tables and which sound kinds reach the terminal.
 */
#include "ui/window.h"

#include <gtest/gtest.h>

#include "testing/screen_asserts.h"
#include "testing/test_support.h"
#include "ui/sound.h"

namespace {

// The three attributes differ, so AllAttributes can tell text, frame and title cells apart.
constexpr std::uint8_t kText = 0x1E;
constexpr std::uint8_t kFrame = 0x1B;
constexpr std::uint8_t kTitle = 0x4F;

class WindowTest : public ::testing::Test {
 protected:
  WindowTest() {
    rig.program.config.SoundOn = 0;
    FillWithPattern(console());
  }
  Console& console() { return rig.program.console; }
  int Open(int left, int top, int right, int bottom, std::string_view title, int style = 0) {
    return OpenWindow(rig.program, left, top, right, bottom, style, title, kText, kFrame, kTitle);
  }
  TestRig rig;
};

TEST_F(WindowTest, DrawsDoubleFrameTitleWithMarksAndClearsTheInside) {
  // Style 1 with a 13-character title in a frame at columns 10..30: the title starts at 14, the
  // marks take 13 and 27, and the inside is columns 11..29 by rows 6..9.
  ASSERT_EQ(Open(10, 5, 30, 10, " Conferences ", 1), 0);
  const Console& c = console();
  EXPECT_EQ(TextAt(c, 10, 5, 21), "\xC9\xCD\xCD\x11 Conferences \x10\xCD\xCD\xBB");
  EXPECT_EQ(TextAt(c, 10, 10, 21), "\xC8" + std::string(19, '\xCD') + "\xBC");
  EXPECT_EQ(TextAt(c, 10, 7, 1), "\xBA");
  EXPECT_EQ(TextAt(c, 30, 7, 1), "\xBA");
  EXPECT_TRUE(AllAttributes(c, 10, 5, 4, kFrame));
  EXPECT_TRUE(AllAttributes(c, 14, 5, 13, kTitle));
  EXPECT_TRUE(AllAttributes(c, 27, 5, 4, kFrame));
  for (int row = 6; row <= 9; ++row) {
    EXPECT_EQ(TextAt(c, 11, row, 19), std::string(19, ' '));
    EXPECT_TRUE(AllAttributes(c, 11, row, 19, kText));
  }
  Rect inside = c.Window();
  EXPECT_EQ(inside.left, 11);
  EXPECT_EQ(inside.top, 6);
  EXPECT_EQ(inside.right, 29);
  EXPECT_EQ(inside.bottom, 9);
  EXPECT_EQ(c.Attribute(), kText);
  // Clearing leaves the cursor at 1,1, counted from the inside's top-left corner.
  EXPECT_EQ(c.WhereX(), 1);
  EXPECT_EQ(c.WhereY(), 1);
}

TEST_F(WindowTest, SingleStyleUsesSingleLines) {
  ASSERT_EQ(Open(10, 5, 20, 8, ""), 0);
  EXPECT_EQ(TextAt(console(), 10, 8, 3), "\xC0\xC4\xC4");
  EXPECT_EQ(TextAt(console(), 20, 5, 1), "\xBF");
  EXPECT_EQ(TextAt(console(), 20, 8, 1), "\xD9");
  EXPECT_EQ(TextAt(console(), 10, 6, 1), "\xB3");
}

TEST_F(WindowTest, ShadowRecoloursWithoutTouchingCharacters) {
  Console before = console();
  // Shadow cells keep the pattern's characters and take attribute 7; the cells just beside the
  // shadow, at 8,5, 29,11 and 31,6, keep both.
  ASSERT_EQ(Open(10, 5, 30, 10, " T "), 0);
  auto unchanged_text_with_attribute = [&](int column, int row, std::uint8_t attribute) {
    return console().GetCell(column, row) == Cell{before.GetCell(column, row).ch, attribute};
  };
  for (int row = 6; row <= 10; ++row) {
    EXPECT_TRUE(unchanged_text_with_attribute(8, row, 7)) << row;
    EXPECT_TRUE(unchanged_text_with_attribute(9, row, 7)) << row;
  }
  for (int column = 8; column <= 28; ++column) EXPECT_TRUE(unchanged_text_with_attribute(column, 11, 7)) << column;
  // Outside the shadow nothing changes.
  EXPECT_EQ(console().GetCell(8, 5), before.GetCell(8, 5));
  EXPECT_EQ(console().GetCell(29, 11), before.GetCell(29, 11));
  EXPECT_EQ(console().GetCell(31, 6), before.GetCell(31, 6));
}

TEST_F(WindowTest, TitleMarksFollowTheTitleLength) {
  // The empty title gives tx = 20, so the marks at 19 and 20 touch; a 19-character title gives tx
  // = 11, next to the corner, and no marks; 21 characters start on the corner itself.
  struct Case {
    std::string title;
    int marks_left;  // 0 when no marks are drawn
    int title_left;
  };
  // The frame spans columns 10..30: tx = 10 + (21 - length) / 2.
  const Case cases[] = {
      {"", 19, 20},                     // the marks stand side by side
      {" Hot Keys ", 14, 15},           //
      {"1234567890123456789", 0, 11},   // tx = left + 1: no marks
      {"123456789012345678901", 0, 10}, // as wide as the frame
  };
  for (const Case& test : cases) {
    // Each case gets a fresh rig, since one console would still carry the previous case's title
    // and marks.
    TestRig local;
    local.program.config.SoundOn = 0;
    ASSERT_EQ(OpenWindow(local.program, 10, 5, 30, 10, 0, test.title, kText, kFrame, kTitle), 0);
    const Console& c = local.program.console;
    int length = static_cast<int>(test.title.size());
    EXPECT_EQ(TextAt(c, test.title_left, 5, length), test.title) << test.title;
    if (test.marks_left > 0) {
      EXPECT_EQ(TextAt(c, test.marks_left, 5, 1), "\x11") << test.title;
      EXPECT_EQ(TextAt(c, test.title_left + length, 5, 1), "\x10") << test.title;
    } else {
      std::string top_edge = TextAt(c, 10, 5, 21);
      EXPECT_EQ(top_edge.find('\x11'), std::string::npos) << test.title;
      EXPECT_EQ(top_edge.find('\x10'), std::string::npos) << test.title;
    }
  }
}

TEST_F(WindowTest, RectanglesWhoseShadowLeavesTheScreenAreRefused) {
  struct Case {
    int left, top, right, bottom;
  };
  // A frame at column 1 or 2 puts the saved left edge at -1 or 0; bottom 25 puts the shadow row at
  // 26, past the 25-row screen.
  const Case cases[] = {
      {1, 5, 20, 10},   // the shadow would start at column -1
      {2, 5, 20, 10},   // ... at column 0
      {10, 5, 20, 25},  // the shadow row would be row 26
      {10, 5, 81, 10},  // right edge off the screen
      {10, 0, 20, 10},  // top edge off the screen
  };
  Console before = console();
  for (const Case& test : cases) {
    EXPECT_EQ(Open(test.left, test.top, test.right, test.bottom, " X "), -1) << test.left << "," << test.bottom;
    EXPECT_EQ(rig.program.windows.Count(), 0);
    EXPECT_EQ(console().Cells(), before.Cells());
  }
  // This is the largest frame that fits: its saved rectangle, 1,1 to 80,25, is the whole 80 by 25
  // screen.
  EXPECT_EQ(Open(3, 1, 80, 24, " X "), 0);
}

TEST(TallScreenWindowTest, WindowsUseTheWholeHeightOfATallScreen) {
  TestRig rig;
  rig.program.config.SoundOn = 0;
  rig.program.console.Resize(80, 50);
  // On 50 rows a bottom of 49 fits, its shadow row being 50; a bottom of 50 would need row 51.
  EXPECT_EQ(OpenWindow(rig.program, 10, 30, 40, 49, 0, " Help ", 7, 7, 7), 0);
  EXPECT_EQ(OpenWindow(rig.program, 10, 30, 40, 50, 0, " Help ", 7, 7, 7), -1);
  EXPECT_EQ(CloseWindow(rig.program), 0);
  EXPECT_EQ(rig.program.console.Window().bottom, 50);
}

TEST_F(WindowTest, SeventhWindowIsRefusedAndDrawsNothing) {
  // Each window opens one column and one row further than the one before, and window i gets index
  // i.
  for (int i = 0; i < kMaxWindows; ++i) ASSERT_EQ(Open(10 + i, 2 + i, 40 + i, 12 + i, " W "), i);
  Console before = console();
  EXPECT_EQ(Open(20, 10, 50, 20, " Seventh "), -1);
  EXPECT_EQ(console().Cells(), before.Cells());
  EXPECT_EQ(rig.program.windows.Count(), kMaxWindows);
}

TEST_F(WindowTest, ClosingRestoresCellsAndTheWindowBelow) {
  Console original = console();
  ASSERT_EQ(Open(10, 5, 40, 15, " Outer "), 0);
  Console with_outer = console();
  ASSERT_EQ(Open(20, 8, 50, 20, " Inner "), 1);
  // This attribute is set inside the inner window to show that closing leaves it alone.
  console().SetAttribute(0x5A);

  // Closing the inner window returns 1, the count still open, and restores the screen as it was
  // after the outer window opened.
  EXPECT_EQ(CloseWindow(rig.program), 1);
  EXPECT_EQ(console().Cells(), with_outer.Cells());
  Rect window = console().Window();
  // The outer frame 10,5,40,15 was saved as 8,5,40,16; 8 + 3, 5 + 1, 40 - 1 and 16 - 2 give the
  // inside 11,6,39,14.
  EXPECT_EQ(window.left, 11);
  EXPECT_EQ(window.top, 6);
  EXPECT_EQ(window.right, 39);
  EXPECT_EQ(window.bottom, 14);
  EXPECT_EQ(console().Attribute(), 0x5A);  // the colour is the caller's business

  EXPECT_EQ(CloseWindow(rig.program), 0);
  EXPECT_EQ(console().Cells(), original.Cells());
  window = console().Window();
  EXPECT_EQ(window.left, 1);
  EXPECT_EQ(window.top, 1);
  EXPECT_EQ(window.right, 80);
  EXPECT_EQ(window.bottom, 25);
}

TEST_F(WindowTest, ClosingWithNoWindowOpenChangesNothing) {
  Console before = console();
  EXPECT_EQ(CloseWindow(rig.program), -1);
  EXPECT_EQ(console().Cells(), before.Cells());
}

TEST_F(WindowTest, SoundsFollowTheSoundSwitch) {
  // SoundOn is 0 from the constructor, so nothing plays.
  Open(10, 5, 30, 10, " A ");
  CloseWindow(rig.program);
  EXPECT_TRUE(rig.terminal.sounds.empty());

  rig.program.config.SoundOn = 1;
  Open(10, 5, 30, 10, " A ");
  CloseWindow(rig.program);
  // One rising sweep on open and one falling sweep on close, in that order.
  EXPECT_EQ(rig.terminal.sounds, (std::vector<int>{kSoundRisingSweep, kSoundFallingSweep}));
}

// Each kind's tones are compared as pairs of numbers, either in full or at chosen positions; kinds
// 0 and 6 have none.
TEST(SoundTest, ToneTablesPerKind) {
  EXPECT_EQ(SoundTones(kSoundBuzz),
            (std::vector<std::pair<int, int>>{{31, 30}, {16, 30}, {31, 30}, {16, 30}, {31, 30}, {16, 30}}));
  EXPECT_EQ(SoundTones(kSoundChirp),
            (std::vector<std::pair<int, int>>{{16, 20}, {740, 20}, {988, 20}, {740, 20}, {988, 20}, {740, 10}}));
  EXPECT_EQ(SoundTones(kSoundBlip).size(), 6u);
  EXPECT_EQ(SoundTones(kSoundBlip)[0], (std::pair<int, int>{311, 15}));
  EXPECT_EQ(SoundTones(kSoundRisingSweep).front(), (std::pair<int, int>{16, 20}));
  EXPECT_EQ(SoundTones(kSoundRisingSweep)[1], (std::pair<int, int>{554, 5}));
  EXPECT_EQ(SoundTones(kSoundRisingSweep).back(), (std::pair<int, int>{4186, 5}));
  EXPECT_EQ(SoundTones(kSoundFallingSweep)[1], (std::pair<int, int>{4186, 5}));
  EXPECT_EQ(SoundTones(kSoundFallingSweep).back(), (std::pair<int, int>{554, 5}));
  EXPECT_EQ(SoundTones(kSoundTrill),
            (std::vector<std::pair<int, int>>{{311, 3}, {233, 3}, {311, 3}, {233, 3}, {311, 3}, {233, 3}}));
  EXPECT_TRUE(SoundTones(6).empty());
  EXPECT_TRUE(SoundTones(0).empty());
}

TEST(SoundTest, OnlyKindsWithTonesReachTheTerminal) {
  TestRig rig;
  for (int kind : {0, 1, 2, 3, 4, 5, 6, 7, 8}) PlaySound(rig.program, kind);
  // Kinds 0, 6 and 8 give no sound; each other kind arrives once, in call order.
  EXPECT_EQ(rig.terminal.sounds, (std::vector<int>{1, 2, 3, 4, 5, 7}));
}

}  // namespace
