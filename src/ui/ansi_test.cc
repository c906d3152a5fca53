/*
 * Tests of the ANSI renderer on a TestRig's console: plain text, colour parameters, cursor moves,
 * sequences split across calls, clearing, wrapping, scrolling, the resume note left between calls,
 * the bounds on parameter text and queue, outgoing colour sequences, and RenderAnsiInWindow's
 * window limit.
 */
#include "ui/ansi.h"

#include <gtest/gtest.h>

#include "testing/screen_asserts.h"
#include "testing/test_support.h"

namespace {

// A start attribute other than 7 shows whether text keeps the current colour and whether clearing
// really resets it to 7.
constexpr std::uint8_t kStart = 0x17;  // light grey on blue

class AnsiTest : public ::testing::Test {
 protected:
  AnsiTest() { console().SetAttribute(kStart); }
  Console& console() { return rig.program.console; }
  void Render(std::string_view text, bool wrap = true) { RenderAnsi(rig.program, text, wrap); }
  Cell At(int column, int row) { return console().GetCell(column, row); }
  TestRig rig;
};

TEST_F(AnsiTest, PlainTextAtTheCursor) {
  console().GotoXY(3, 2);
  Render("abc");
  EXPECT_EQ(TextAt(console(), 3, 2, 3), "abc");
  EXPECT_TRUE(AllAttributes(console(), 3, 2, 3, kStart));
  EXPECT_EQ(console().WhereX(), 6);
  EXPECT_EQ(console().WhereY(), 2);
}

TEST_F(AnsiTest, ColourSequences) {
  struct Case {
    std::string sequence;
    std::uint8_t before;
    std::uint8_t after;
  };
  // Attributes are PC bytes, with the foreground in bits 0-2, intensity 0x08, the background in
  // bits 4-6 and blink 0x80. Example: from 0x17, parameter 1 sets 0x08 to give 0x1F, and 31
  // replaces the foreground with PC red 4 to give 0x1C.
  const Case cases[] = {
      {"\x1B[1;31m", 0x17, 0x1C},  // bright red on the old background
      {"\x1B[0m", 0x1C, 0x07},
      {"\x1B[m", 0x17, 0x1F},  // an empty parameter counts as 1: intensity
      {"\x1B[2m", 0x1F, 0x17},
      {"\x1B[4m", 0x1E, 0x19},
      {"\x1B[5m", 0x17, 0x97},
      {"\x1B[6m", 0x17, 0x97},
      {"\x1B[7m", 0x9C, 0xC9},  // colours swap, blink and intensity stay
      {"\x1B[8m", 0x4A, 0x4C},
      {"\x1B[30m", 0x1F, 0x18},
      {"\x1B[32m", 0x10, 0x12},
      {"\x1B[33m", 0x10, 0x16},
      {"\x1B[34m", 0x10, 0x11},
      {"\x1B[36m", 0x10, 0x13},
      {"\x1B[37m", 0x10, 0x17},
      {"\x1B[41m", 0x07, 0x47},
      {"\x1B[44m", 0x87, 0x97},
      {"\x1B[47m", 0x0F, 0x7F},
      {"\x1B[0;1;33;44m", 0x00, 0x1E},
      {"\x1B[3m", 0x17, 0x17},  // no effect
      {"\x1B[99m", 0x17, 0x17},
  };
  // A fresh TestRig per case keeps one case's attribute and escape state out of the next.
  for (const Case& test : cases) {
    TestRig local;
    local.program.console.SetAttribute(test.before);
    RenderAnsi(local.program, test.sequence + "X", true);
    EXPECT_EQ(local.program.console.GetCell(1, 1), (Cell{'X', test.after})) << test.sequence.substr(1);
    EXPECT_EQ(local.program.console.Attribute(), test.after) << test.sequence.substr(1);
  }
}

TEST_F(AnsiTest, CursorPositioning) {
  struct Case {
    std::string text;
    int column;
    int row;
  };
  // Rows and columns start at 1 and a move never goes below 1, so five up from row 2 stops at row
  // 1. Five right from column 78 reaches 83, which is past column 80, so the cursor moves to
  // column 1 of row 11.
  const Case cases[] = {
      {"\x1B[5;10H", 10, 5}, {"\x1B[H", 1, 1},      {"\x1B[7;3f", 3, 7},   {"\x1B[12H", 1, 12},
      {"\x1B[10;10H\x1B[3A", 10, 7},                {"\x1B[2;10H\x1B[5A", 10, 1},
      {"\x1B[10;10H\x1B[B", 10, 11},                {"\x1B[10;10H\x1B[4C", 14, 10},
      {"\x1B[10;78H\x1B[5C", 1, 11},                {"\x1B[10;10H\x1B[3D", 7, 10},
      {"\x1B[10;3H\x1B[9D", 1, 10},
  };
  for (const Case& test : cases) {
    TestRig local;
    RenderAnsi(local.program, test.text + "Z", true);
    EXPECT_EQ(local.program.console.GetCell(test.column, test.row).ch, 'Z') << test.text.substr(1);
  }
}

// The split "1;" is already queued as 1 when the first call ends, and "31m" completes it. Likewise
// "1" then "0H" joins into 10.
TEST_F(AnsiTest, SequenceSplitBetweenCallsIsCompleted) {
  Render("\x1B[1;");
  Render("31mX");
  EXPECT_EQ(At(1, 1), (Cell{'X', 0x1C}));

  Render("\x1B");
  Render("[5;1");
  Render("0HY");
  EXPECT_EQ(At(10, 5).ch, 'Y');
}

TEST_F(AnsiTest, ClearToEndOfLineThenText) {
  FillWithPattern(console());
  console().GotoXY(5, 3);
  Render("\x1B[Kab");
  // ESC[K blanks columns 5 through 80 in the current attribute without moving the cursor, so "ab"
  // lands at 5 and 6 and column 4 keeps its pattern.
  EXPECT_EQ(TextAt(console(), 5, 3, 76), "ab" + std::string(74, ' '));
  EXPECT_TRUE(AllAttributes(console(), 5, 3, 76, kStart));
  EXPECT_NE(At(4, 3).ch, ' ');
}

TEST_F(AnsiTest, ClearScreenSetsLightGreyAndHomes) {
  FillWithPattern(console());
  console().GotoXY(20, 20);
  // Write spots '2' followed by 'J' and clears in one step: attribute 7, cursor home, escape
  // ended.
  Render("\x1B[2JA");
  EXPECT_EQ(At(1, 1), (Cell{'A', 7}));
  EXPECT_EQ(At(2, 1), (Cell{' ', 7}));
  EXPECT_EQ(At(80, 25), (Cell{' ', 7}));
}

TEST_F(AnsiTest, LineFeedsAndWrapping) {
  console().GotoXY(5, 1);
  Render("ab\ncd");
  EXPECT_EQ(TextAt(console(), 5, 1, 2), "ab");
  EXPECT_EQ(TextAt(console(), 1, 2, 2), "cd");

  // After w and x fill columns 79 and 80, the column is 81, which is past kLastColumn, so y starts
  // row 5.
  console().GotoXY(79, 4);
  Render("wxyz");
  EXPECT_EQ(TextAt(console(), 79, 4, 2), "wx");
  EXPECT_EQ(TextAt(console(), 1, 5, 2), "yz");
}

TEST_F(AnsiTest, WithoutWrapLineFeedsAreIgnoredAndNothingWraps) {
  console().GotoXY(78, 6);
  // Without wrap the '\n' is dropped and columns run past 80, so "def" at 81 to 83 lies outside
  // the window and is never drawn.
  Render("a\nbcdef", false);
  EXPECT_EQ(TextAt(console(), 78, 6, 3), "abc");
  EXPECT_EQ(TextAt(console(), 1, 7, 3), "   ");
}

TEST_F(AnsiTest, CarriageReturnLeavesNoGlyph) {
  // PutCell swallows '\r' but the column still advances, so cell 3 is simply never written.
  Render("ab\r\ncd");
  EXPECT_EQ(TextAt(console(), 1, 1, 3), "ab ");
  EXPECT_EQ(TextAt(console(), 1, 2, 2), "cd");
}

TEST_F(AnsiTest, RowBelowTheWindowScrollsTheWholeScreen) {
  for (int row = 1; row <= 25; ++row) console().WriteAt(1, row, "row " + std::to_string(row));
  console().GotoXY(1, 25);
  // "\n" on row 25 makes row 26, and the 'n' that follows scrolls the screen once: "row 1" leaves
  // the top and "last" moves to row 24.
  Render("last\nnext");
  EXPECT_EQ(TextAt(console(), 1, 1, 5), "row 2");
  EXPECT_EQ(TextAt(console(), 1, 24, 4), "last");
  EXPECT_EQ(TextAt(console(), 1, 25, 5), "next ");

  // A huge downward move scrolls until the row is back on the screen.
  Render("\x1B[30000BQ");
  EXPECT_EQ(TextAt(console(), 1, 1, 4), "    ");
  EXPECT_EQ(At(5, 25).ch, 'Q');
}

TEST_F(AnsiTest, NextCallGoesOnFromWhereTheLastOneEnded) {
  // A line end on the bottom row leaves the next row below the screen: the
  // next call scrolls and writes there, not over the last line.
  for (int row = 1; row <= 24; ++row) console().WriteAt(1, row, "row " + std::to_string(row));
  console().GotoXY(1, 25);
  // The call ends on row 26; PlaceCursor clamps it to 25 and records a resume note. The next call
  // finds the cursor unmoved, resumes on row 26 and scrolls before writing.
  Render("row 25\n");
  Render("next");
  EXPECT_EQ(TextAt(console(), 1, 1, 5), "row 2");
  EXPECT_EQ(TextAt(console(), 1, 24, 6), "row 25");
  EXPECT_EQ(TextAt(console(), 1, 25, 5), "next ");

  // Without wrapping a long line goes on past the right edge, where
  // nothing is written.
  console().Clear();
  console().GotoXY(79, 3);
  // "ab" leaves the column at 81, clamped to 80 with a note, so "c" resumes at 81 and is dropped
  // instead of overwriting column 80.
  Render("ab", false);
  Render("c", false);
  EXPECT_EQ(console().RowText(3), std::string(78, ' ') + "ab");
  EXPECT_EQ(console().RowText(4), std::string(80, ' '));
}

TEST_F(AnsiTest, CursorMovedBetweenCallsIsWhereTheNextCallWrites) {
  console().GotoXY(1, 25);
  Render("end\n");
  // Moving the cursor breaks the match with the note, so the note is discarded and "here" is
  // written without any scroll.
  console().GotoXY(5, 10);
  Render("here");
  EXPECT_EQ(TextAt(console(), 5, 10, 4), "here");
  EXPECT_EQ(TextAt(console(), 1, 25, 3), "end");
}

TEST_F(AnsiTest, ParameterTextAndQueueAreBounded) {
  // Only 32 of the 40 digits are collected. The ';' queues one value, and the twenty "4;" fill the
  // queue to 15, with the rest dropped.
  Render("\x1B[" + std::string(40, '7'));
  EXPECT_EQ(rig.program.ansi.parameter_text.size(), 32u);
  Render(";");
  std::string many;
  for (int i = 0; i < 20; ++i) many += "4;";
  Render(many);
  EXPECT_EQ(rig.program.ansi.queue.size(), 15u);
}

TEST_F(AnsiTest, UnusedParametersWaitForTheNextCommand) {
  // "A" uses one of its two parameters; the other becomes the next row.
  Render("\x1B[10;10H\x1B[2;6A\x1B[HZ");
  EXPECT_EQ(At(1, 6).ch, 'Z');
}

TEST(AnsiColourTest, SequenceForAnAttribute) {
  // Each result is reset or blink, then background, then foreground with "1;" for intensity. PC
  // colour indices map through tables, so 0x1E (yellow 6 on blue 1) gives 44 and 1;33.
  EXPECT_EQ(AnsiColourText(0x07), "\x1B[0;40;37m");
  EXPECT_EQ(AnsiColourText(0x1E), "\x1B[0;44;1;33m");
  EXPECT_EQ(AnsiColourText(0x4F), "\x1B[0;41;1;37m");
  EXPECT_EQ(AnsiColourText(0x8C), "\x1B[5;40;1;31m");
  EXPECT_EQ(AnsiColourText(0x62), "\x1B[0;43;32m");
  TestRig rig;
  rig.program.console.SetAttribute(0x1E);
  AnsiColourSequence(rig.program, 0x07);
  EXPECT_EQ(rig.terminal.raw_output, "\x1B[0;40;37m");
  // Sending the sequence writes raw text only and leaves the console's own attribute unchanged.
  EXPECT_EQ(rig.program.console.Attribute(), 0x1E);
}

// The board's own screens may scroll the whole screen; a message line
// drawn with RenderAnsiInWindow never does, and writes nothing outside its
// window.
TEST_F(AnsiTest, InWindowNeverScrollsOrLeavesTheWindow) {
  for (int row = 1; row <= 25; ++row) console().WriteAt(1, row, "row " + std::to_string(row));
  console().SetWindow(1, 6, 80, 24);
  console().GotoXY(1, 19);
  // The window covers screen rows 6 to 24, and row 19 of it is screen row 24. Five rows down lands
  // past the window's bottom, so "below" and "next" are not drawn. ESC[1;1H then 2A stays on
  // window row 1.
  RenderAnsiInWindow(rig.program, "\x1B[5Bbelow\nnext\x1B[1;1H\x1B[2Ainside");
  EXPECT_EQ(TextAt(console(), 1, 1, 5), "row 1");
  EXPECT_EQ(TextAt(console(), 1, 5, 5), "row 5");
  EXPECT_EQ(TextAt(console(), 1, 6, 6), "inside");  // row 1 of the window, not above it
  EXPECT_EQ(TextAt(console(), 1, 24, 6), "row 24");  // nothing of "below" landed
  EXPECT_EQ(TextAt(console(), 1, 25, 6), "row 25");

  // The same sequence through the board-screen renderer scrolls.
  TestRig board;
  for (int row = 1; row <= 25; ++row) board.program.console.WriteAt(1, row, "row " + std::to_string(row));
  board.program.console.SetWindow(1, 6, 80, 24);
  board.program.console.GotoXY(1, 19);
  // Through RenderAnsi the row lies five below the window's bottom, so the whole 80 x 25 screen
  // scrolls five times, header included, and "row 6" reaches the top.
  RenderAnsi(board.program, "\x1B[5Bbelow", false);
  EXPECT_EQ(TextAt(board.program.console, 1, 1, 5), "row 6");
}

}  // namespace
