/*
 * Drives the text viewer through a test rig. Keys are queued on the rig's terminal, then ViewText
 * runs over the first lines of the program's line table. When the viewer waits for a key past the
 * queue, ScriptExhausted is thrown and the screen it left is checked. Rows are compared with
 * trailing blanks trimmed, and the status row without the blank ShowStatus puts before its text.
 * The cases cover scrolling and paging on a 24-row text area, refusals at both ends with their
 * buzz, exit keys, a note across a resize, and coloured lines kept inside the reader's window.
 */
#include "ui/text_viewer.h"

#include <gtest/gtest.h>

#include "testing/screen_asserts.h"
#include "testing/test_support.h"
#include "ui/keys.h"
#include "ui/sound.h"

namespace {

constexpr char kMore[] = "\xAE More \xAF  F1-Help";
constexpr char kTop[] = "\xAE Top \xAF";
constexpr char kBottom[] = "\xAE Bottom \xAF";
constexpr std::uint8_t kTextColour = 0x1E;
// The rows of text on the 25-row screen: the whole window without its status row.
constexpr int kHeight = 24;

const std::vector<std::string> kHelp = {" Viewer Help ", "Esc  leave\r\n", "N    next"};

std::string Row(const Console& c, int row) {
  std::string text = c.RowText(row);
  // An all-blank row gives "": find_last_not_of returns npos, and npos + 1 wraps to 0.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}
// ShowStatus starts its text with a blank, which substr(1) drops; row 25 is the status row at the
// screen's starting size.
std::string Status(const Console& c) { return Row(c, 25).substr(1); }

// The first `total` lines of the run's line table, as the bulletins show it.
std::span<const std::string> FirstLines(const Program& program, int total) {
  // first() needs TextLines to hold at least `total` entries.
  return std::span<const std::string>(program.TextLines).first(static_cast<std::size_t>(total));
}

// The whole screen is the window; the bottom row is the status line.
class TextViewerTest : public ::testing::Test {
 protected:
  TextViewerTest() {
    // Sound is on so that the refusals at the ends can be checked for their buzz.
    program().config.SoundOn = 1;
    program().config.ColourTable[kMessageText] = kTextColour;
    program().console.SetAttribute(kTextColour);
  }
  Program& program() { return rig.program; }
  void Fill(int total) {
    for (int i = 0; i < total; ++i) program().TextLines[i] = "Line " + std::to_string(i);
  }
  int View(std::vector<int> keys, int total, std::string_view exit_keys = "Q") {
    for (int k : keys) rig.terminal.Key(k);
    return ViewText(program(), FirstLines(program(), total), exit_keys, kHelp, 0, kHeight);
  }
  // Runs keys and stops at the next key wait, leaving that screen shown.
  const Console& ShownAfter(std::vector<int> keys, int total) {
    // The queued keys run out at the next key wait and the rig throws there, so the screen
    // returned is the one shown at that wait.
    EXPECT_THROW(View(keys, total), ScriptExhausted);
    return rig.terminal.Screen();
  }
  TestRig rig;
};

TEST_F(TextViewerTest, FirstPageWithMoreMark) {
  Fill(30);
  const Console& c = ShownAfter({}, 30);
  EXPECT_EQ(Row(c, 1), "Line 0");
  EXPECT_EQ(Row(c, 24), "Line 23");
  EXPECT_EQ(Status(c), kMore);
  EXPECT_TRUE(AllAttributes(c, 1, 1, 80, kTextColour));
}

// A note given to the view stays on the status row until the next key,
// also when the terminal changes its size before that key.
TEST_F(TextViewerTest, ANoteOutlivesANewSizeUntilTheNextKey) {
  Fill(30);
  rig.terminal.Resize(120, 40);
  EXPECT_THROW(ViewText(program(), FirstLines(program(), 30), "Q", kHelp, 0, kHeight, "Nothing was saved"),
               ScriptExhausted);
  const Console& c = rig.terminal.Screen();
  ASSERT_EQ(c.Height(), 40);
  // Row 40 is the bottom row at the new size; its first 18 characters are the leading blank and
  // the 17-character note.
  EXPECT_EQ(Row(c, 40).substr(0, 18), " Nothing was saved");
}

TEST_F(TextViewerTest, DownScrollsOneLineWithTheTextColourAsFill) {
  Fill(30);
  program().console.direct_video = false;  // so the status line leaves cell (80, 25) alone
  // The console's own colour differs from the text colour, so the check on the blank cell shows
  // the scrolled-in row is filled with the message text colour, not the console's attribute.
  program().console.SetAttribute(0x07);
  const Console& c = ShownAfter({key::kDown}, 30);
  EXPECT_EQ(Row(c, 1), "Line 1");
  EXPECT_EQ(Row(c, 23), "Line 23");
  EXPECT_EQ(Row(c, 24), "Line 24");
  EXPECT_EQ(c.GetCellColour(70, 24), kTextColour);  // the new line's blank part
  EXPECT_EQ(c.GetCellColour(80, 25), 0x07);          // the bottom row is not scrolled
  EXPECT_EQ(Status(c), kMore);
}

TEST_F(TextViewerTest, UpScrollsBack) {
  Fill(30);
  const Console& c = ShownAfter({key::kDown, key::kDown, key::kUp}, 30);
  EXPECT_EQ(Row(c, 1), "Line 1");
  EXPECT_EQ(Row(c, 24), "Line 24");
}

TEST_F(TextViewerTest, PagingHasNoClamping) {
  Fill(30);
  const Console& c = ShownAfter({key::kPgDn}, 30);
  EXPECT_EQ(Row(c, 1), "Line 24");
  EXPECT_EQ(Row(c, 6), "Line 29");
  EXPECT_EQ(Row(c, 7), "");
  EXPECT_EQ(Status(c), "F1-Help");
}

TEST_F(TextViewerTest, EndShowsTheLastLinesAndLeavesTheLastRowEmpty) {
  Fill(30);
  const Console& c = ShownAfter({key::kEnd}, 30);
  EXPECT_EQ(Row(c, 1), "Line 7");
  EXPECT_EQ(Row(c, 23), "Line 29");
  EXPECT_EQ(Row(c, 24), "");
  EXPECT_EQ(Status(c), "F1-Help");
}

TEST_F(TextViewerTest, PgUpAndHomeGoBack) {
  Fill(60);
  // PgDn twice gives top 24 and then 48; PgUp brings it back to 24.
  const Console& after_pgup = ShownAfter({key::kPgDn, key::kPgDn, key::kPgUp}, 60);
  EXPECT_EQ(Row(after_pgup, 1), "Line 24");

  TestRig other;
  other.program.config.ColourTable[kMessageText] = kTextColour;
  for (int i = 0; i < 60; ++i) other.program.TextLines[i] = "Line " + std::to_string(i);
  other.terminal.Key(key::kEnd).Key(key::kPgUp);
  EXPECT_THROW(ViewText(other.program, FirstLines(other.program, 60), "", kHelp, 0, kHeight), ScriptExhausted);
  EXPECT_EQ(Row(other.terminal.Screen(), 1), "Line 13");  // End: top 37, PgUp: 13

  TestRig third;
  for (int i = 0; i < 60; ++i) third.program.TextLines[i] = "Line " + std::to_string(i);
  // PgDn gives top 24, Down 25, and Home goes back to 0.
  third.terminal.Key(key::kPgDn).Key(key::kDown).Key(key::kHome);
  EXPECT_THROW(ViewText(third.program, FirstLines(third.program, 60), "", kHelp, 0, kHeight), ScriptExhausted);
  EXPECT_EQ(Row(third.terminal.Screen(), 1), "Line 0");
}

TEST_F(TextViewerTest, SpacePagesWhileTextFollows) {
  Fill(30);
  const Console& c = ShownAfter({' '}, 30);
  EXPECT_EQ(Row(c, 1), "Line 24");
  // The first space pages to top 24; no more text follows there, so the second space stays a key
  // and is found among the exit letters.
  EXPECT_EQ(View({' ', ' '}, 30, " Q"), ' ');  // on the last page it is a letter
}

TEST_F(TextViewerTest, EndsOfTheTextAreMarkedWithTheBuzz) {
  struct Case {
    int key;
    const char* mark;
  };
  const Case cases[] = {
      {key::kUp, kTop}, {key::kPgUp, kTop}, {key::kHome, kTop}, {key::kDown, kBottom}, {key::kPgDn, kBottom},
      {key::kEnd, kBottom},
  };
  // Five lines fit on one 24-row page, so every key starts at both ends at once; a fresh rig per
  // case keeps the recorded sounds to that case's single buzz.
  for (const Case& test : cases) {
    TestRig local;
    local.program.config.SoundOn = 1;
    for (int i = 0; i < 5; ++i) local.program.TextLines[i] = "Line " + std::to_string(i);
    local.terminal.Key(test.key);
    EXPECT_THROW(ViewText(local.program, FirstLines(local.program, 5), "Q", kHelp, 0, kHeight), ScriptExhausted);
    EXPECT_EQ(Status(local.terminal.Screen()), test.mark) << test.key;
    EXPECT_EQ(local.terminal.sounds, std::vector<int>{kSoundBuzz}) << test.key;
    EXPECT_EQ(Row(local.terminal.Screen(), 1), "Line 0") << test.key;
  }
}

TEST_F(TextViewerTest, ShortTextIgnoresSpaceUnlessItIsAnExitKey) {
  Fill(5);
  // With 5 lines no page follows, so space is not turned into PgDn; it is no exit letter, so it is
  // passed over without a buzz, and 'q' ends the view as 'Q'.
  EXPECT_EQ(View({' ', 'q'}, 5, "Q"), 'Q');
  EXPECT_TRUE(rig.terminal.sounds.empty());
}

TEST_F(TextViewerTest, EndingKeys) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::string exit_keys;
    int result;
  };
  const Case cases[] = {
      {"esc", {key::kEsc}, "Q", -1},
      {"exit letter upper-cased", {'x', 'n'}, "NQ", 'N'},
      {"enter as an exit key", {key::kEnter}, "N\r", 13},
      {"ins counts as I", {key::kIns}, "IQ", 'I'},
      {"ins ignored without I", {key::kIns, 'q'}, "Q", 'Q'},
      {"ctrl-pgdn", {key::kCtrlPgDn}, "Q", key::kCtrlPgDn},
      {"ctrl-pgup", {key::kCtrlPgUp}, "Q", key::kCtrlPgUp},
      {"other extended keys do nothing", {key::kF5, key::kCtrlHome, 'q'}, "Q", 'Q'},
      {"help closed with n", {key::kF1, 'n'}, "Q", 'N'},
      {"help closed with esc", {key::kF1, key::kEsc}, "Q", 0},
  };
  for (const Case& test : cases) {
    TestRig local;
    for (int i = 0; i < 30; ++i) local.program.TextLines[i] = "Line " + std::to_string(i);
    for (int k : test.keys) local.terminal.Key(k);
    EXPECT_EQ(ViewText(local.program, FirstLines(local.program, 30), test.exit_keys, kHelp, 0, kHeight), test.result) << test.name;
    // Every queued key was read, so the view ended on the last key and not before it.
    EXPECT_EQ(local.terminal.PendingKeys(), 0u) << test.name;
  }
}

TEST_F(TextViewerTest, ApostropheLinesAreRenderedOnlyOnFullPages) {
  program().console.SetAttribute(0x07);
  program().TextLines[0] = "'\x1B[1;31mRed";
  program().TextLines[1] = "\x1B[1;31mPlain";
  for (int i = 2; i < 30; ++i) program().TextLines[i] = "Line " + std::to_string(i);
  program().TextLines[24] = "'\x1B[32mGreen";
  const Console& c = ShownAfter({}, 30);
  EXPECT_EQ(Row(c, 1), "'Red");
  // Column 2 holds the R after the apostrophe: ESC [1;31m from 0x07 gives bright red on black,
  // 0x0C.
  EXPECT_EQ(c.GetCellColour(2, 1), 0x0C);
  // A line without the apostrophe is written plainly, so its escape byte and parameters stay in
  // the row as text.
  EXPECT_EQ(Row(c, 2), "\x1B[1;31mPlain");

  TestRig scrolled;
  for (int i = 0; i < 30; ++i) scrolled.program.TextLines[i] = program().TextLines[i];
  scrolled.terminal.Key(key::kDown);
  EXPECT_THROW(ViewText(scrolled.program, FirstLines(scrolled.program, 30), "", kHelp, 0, kHeight), ScriptExhausted);
  EXPECT_EQ(Row(scrolled.terminal.Screen(), 24), "'\x1B[32mGreen");
}

TEST(TextViewerWindowTest, ViewsInsideTheReadersWindow) {
  TestRig reader;
  for (int i = 0; i < 40; ++i) reader.program.TextLines[i] = "Line " + std::to_string(i);
  reader.program.console.SetCell(40, 5, Cell{'H', 0x30});
  reader.program.console.SetWindow(1, 6, 80, 25);
  reader.terminal.Key(key::kDown);
  EXPECT_THROW(ViewText(reader.program, FirstLines(reader.program, 40), "", kHelp, 0, 19), ScriptExhausted);
  const Console& shown = reader.terminal.Screen();
  EXPECT_EQ(Row(shown, 6), "Line 1");
  EXPECT_EQ(Row(shown, 24), "Line 19");
  EXPECT_EQ(shown.GetCell(40, 5), (Cell{'H', 0x30}));  // the header above stays
  EXPECT_EQ(Status(shown), kMore);
}

// A message line that carries escape sequences draws only into the rows
// of text: it cannot scroll the screen, move above them to paint over the
// header (a fake "From:" or subject), or reach the status row below.
TEST(TextViewerWindowTest, MessageLinesStayInsideTheTextRows) {
  const struct Case {
    const char* name;
    const char* line;
    int fake_row;  // the screen row the fake text may show on, 0 for none
  } cases[] = {
      {"many rows down", "'\x1B[30BFrom: SYSOP", 0},
      {"home and up", "'\x1B[H\x1B[9AFrom: SYSOP", 6},
      {"absolute row past the bottom", "'\x1B[99;1HFrom: SYSOP", 0},
      {"row below then text", "'\x1B[19;1H\x1B[BFrom: SYSOP\x1B[K", 0},
      {"clear screen", "'\x1B[2JFrom: SYSOP", 6},
      {"far right then erase", "'\x1B[200C\x1B[KFrom: SYSOP", 10},  // wraps to the next row, still text
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TestRig reader;
    Console& console = reader.program.console;
    for (int row = 1; row <= 5; ++row) console.WriteAt(1, row, "Header row " + std::to_string(row));
    for (int i = 0; i < 40; ++i) reader.program.TextLines[i] = "Line " + std::to_string(i);
    reader.program.TextLines[3] = test.line;
    console.SetWindow(1, 6, 80, 25);
    EXPECT_THROW(ViewText(reader.program, FirstLines(reader.program, 40), "", kHelp, 0, 19), ScriptExhausted);
    const Console& shown = reader.terminal.Screen();
    for (int row = 1; row <= 5; ++row) EXPECT_EQ(Row(shown, row), "Header row " + std::to_string(row));
    EXPECT_EQ(Status(shown), kMore);
    for (int row = 6; row <= 24; ++row) {
      const bool fake_shown = shown.RowText(row).find("SYSOP") != std::string::npos;
      EXPECT_EQ(fake_shown, row == test.fake_row) << "row " << row;
    }
    EXPECT_EQ(console.Window(), (Rect{1, 6, 80, 25}));  // the viewer's window is back
  }
}

}  // namespace
