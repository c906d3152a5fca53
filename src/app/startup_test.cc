/*
 * Checks the start screen image cell by cell, then drives StartUp, CtrlBreakHandler, ShowWelcome
 * and ShowGoodbye against a RecordingTerminal whose keys, resizes and clicks are queued before the
 * call. The terminal records the screen and its text at each key wait, so each test asserts on
 * what the user would have seen at that moment. Fixtures move the current directory into a fresh
 * temporary directory, and a guard restores it afterwards, so board files and the configuration
 * are found only where each test puts them.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/fatal_exit.h"
#include "core/config.h"
#include "core/config_file.h"
#include "packet/program.h"
#include "testing/recording_terminal.h"
#include "testing/screen_asserts.h"
#include "testing/test_support.h"
#include "ui/keys.h"

namespace fs = std::filesystem;

namespace {

// The image is 80 columns wide, row after row, with 1-based positions: column 1 of row 2 is index
// 80.
Cell ImageCell(const std::vector<Cell>& image, int column, int row) { return image[(row - 1) * 80 + (column - 1)]; }

// Reads `length` cells from the given position as code page 437 bytes, so the expected strings can
// hold bytes such as 0xFF.
std::string ImageText(const std::vector<Cell>& image, int column, int row, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += Cp437Of(ImageCell(image, column + i, row));
  return text;
}

// The version line depends on the product version string, and the colours are the blue-background
// attributes from startup.cc: 0x1E yellow, 0x1B light cyan, 0x1F white, 0x1A light green.
TEST(StartScreenImage, TextsStandWhereTheyBelongInTheirColours) {
  const std::vector<Cell> image = StartScreenImage();
  ASSERT_EQ(image.size(), 80u * 25u);
  struct Place {
    int column, row;
    std::string text;
    std::uint8_t attribute;
  };
  for (const Place& p : {Place{30, 8, "Quillpost version 1.38", 0x1E}, Place{12, 9, "For", 0x1B},
                         Place{2, 10, "Qmail, MarkMail &\xFFTomcat!", 0x1B}, Place{32, 10, "Memory Available", 0x1B},
                         Place{6, 12, "Quillpost is compatible with the QMail*, MarkMail* and Tomcat!* doors.", 0x1F},
                         Place{26, 16, "Press Enter or F10 to Continue", 0x1A}}) {
    EXPECT_EQ(ImageText(image, p.column, p.row, static_cast<int>(p.text.size())), p.text);
    for (int i = 0; i < static_cast<int>(p.text.size()); ++i) {
      EXPECT_EQ(ImageCell(image, p.column + i, p.row).attr, p.attribute) << p.text;
    }
  }
  // The rule under the title spans all 80 columns of row 11 in light blue on blue.
  for (int column = 1; column <= 80; ++column) EXPECT_EQ(ImageCell(image, column, 11), (Cp437Cell(0xC4, 0x19)));
}

// The corners and sides sit at columns 28 and 53, and the horizontal lines fill columns 29 to 52
// of rows 7 and 9.
TEST(StartScreenImage, VersionFrameIsASingleYellowLine) {
  const std::vector<Cell> image = StartScreenImage();
  EXPECT_EQ(ImageCell(image, 28, 7), (Cp437Cell(0xDA, 0x1E)));
  EXPECT_EQ(ImageCell(image, 53, 7), (Cp437Cell(0xBF, 0x1E)));
  EXPECT_EQ(ImageCell(image, 28, 9), (Cp437Cell(0xC0, 0x1E)));
  EXPECT_EQ(ImageCell(image, 53, 9), (Cp437Cell(0xD9, 0x1E)));
  EXPECT_EQ(ImageCell(image, 28, 8), (Cp437Cell(0xB3, 0x1E)));
  EXPECT_EQ(ImageCell(image, 53, 8), (Cp437Cell(0xB3, 0x1E)));
  for (int column = 29; column <= 52; ++column) {
    EXPECT_EQ(ImageCell(image, column, 7), (Cp437Cell(0xC4, 0x1E)));
    EXPECT_EQ(ImageCell(image, column, 9), (Cp437Cell(0xC4, 0x1E)));
  }
}

// Background bits 0x70 equal to 0x10 mean blue under every cell, including the blank ones the
// image starts with.
TEST(StartScreenImage, NameIsInYellowBlocksAndEverythingElseIsBlankOnBlue) {
  const std::vector<Cell> image = StartScreenImage();
  int blocks = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const Cell cell = ImageCell(image, column, row);
      EXPECT_EQ(cell.attr & 0x70, 0x10) << column << "," << row << " is not on blue";
      const auto byte = static_cast<std::uint8_t>(Cp437Of(cell));
      const bool block = byte == 0xDB || byte == 0xDC || byte == 0xDF;
      if (block) {
        ++blocks;
        // The banner covers rows 2 to 7 and columns 1 to 55, so any block outside rows 1 to 8 and
        // columns 1 to 55 would come from something else.
        EXPECT_TRUE(row <= 8 && column <= 55) << "block outside the name's area at " << column << "," << row;
        EXPECT_EQ(cell.attr, 0x1E);
      }
    }
  }
  // Fails if the banner was not drawn at all, since each test above would pass on an image with no
  // blocks.
  EXPECT_GT(blocks, 100);
  EXPECT_EQ(ImageCell(image, 1, 1).ch, ' ');
  EXPECT_EQ(ImageText(image, 1, 20, 80), std::string(80, ' '));
}

// Start-up with a configuration in a program directory and the current
// directory somewhere else.
class StartUpTest : public testing::Test {
 protected:
  // QPRDR points at the prog directory, and the current directory is moved elsewhere, so the
  // configuration is found only through the variable.
  StartUpTest() {
    fs::create_directories(dir.path() / "prog");
    fs::current_path(dir.path());
    system.SetEnv("QPRDR", dir / "prog");
    InstallRunHooks(program);
  }
  void WriteConfigFile(const ConfigRecord& config) { WriteFile(dir / "prog/QP-RDR.CFG", SerializeConfig(config)); }

  // Declaration order matters: the guard is built after the temporary directory and destroyed
  // before it, so the original directory is back before the temporary one is removed. Program is
  // built last because it takes references to system and terminal.
  TempDir dir;
  CurrentDirGuard keep_directory;
  System system;
  RecordingTerminal terminal;
  Program program{system, terminal};
};

TEST_F(StartUpTest, EnterSpaceAndF10LeaveTheStartScreenAndNoOtherKey) {
  ConfigRecord stored;
  stored.ColourTable[kStatusLine] = 0x30;  // the status line
  WriteConfigFile(stored);
  // Each continuing key gets its own terminal and Program, so keys left from one pass cannot leak
  // into the next.
  for (int leaving : {static_cast<int>(key::kEnter), static_cast<int>(' '), static_cast<int>(key::kF10)}) {
    SCOPED_TRACE(leaving);
    RecordingTerminal keys;
    Program run{system, keys};
    // Esc, x and F5 each cause a key wait without leaving, which makes four recorded screens with
    // the continuing key. The trailing z must stay queued.
    keys.Key(key::kEsc).Type("x").Key(key::kF5).Key(leaving).Type("z");

    StartUp(run);

    EXPECT_EQ(keys.PendingKeys(), 1u) << "keys after the one that continues belong to the next screen";
    ASSERT_EQ(keys.screens_at_keys.size(), 4u);
    for (const Console& screen : keys.screens_at_keys) {
      EXPECT_EQ(TextAt(screen, 26, 16, 30), "Press Enter or F10 to Continue");
    }
    // The status line colour read from the file survives, which shows the colour table is filled
    // before the configuration is read, not after.
    EXPECT_EQ(run.config.Colour(kStatusLine), 0x30);
  }
}

TEST_F(StartUpTest, StartScreenShowsTheFreeMemoryInWhiteOnBlue) {
  WriteConfigFile(ConfigRecord{});
  terminal.Key(key::kF10);
  StartUp(program);
  const Console& screen = terminal.screens_at_keys.front();
  // "Memory Available" ends at column 47, so the figure starts at column 49: one or more digits
  // and then K, all in white on blue.
  const std::string memory = TextAt(screen, 49, 10, 12);
  ASSERT_FALSE(memory.empty());
  const std::size_t k = memory.find('K');
  ASSERT_NE(k, std::string::npos) << memory;
  ASSERT_GT(k, 0u);
  for (std::size_t i = 0; i < k; ++i) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(memory[i]))) << memory;
  EXPECT_TRUE(AllAttributes(screen, 49, 10, static_cast<int>(k) + 1, 0x1F));
}

// After F10, rows 12 to 24 are cleared in white on blue and row 25 holds the empty status line,
// while the top rows stay as the background.
TEST_F(StartUpTest, KeepsTheTopOfTheStartScreenAsTheBackground) {
  WriteConfigFile(ConfigRecord{});
  terminal.Key(key::kF10);
  StartUp(program);

  const Console& console = program.console;
  EXPECT_EQ(TextAt(console, 30, 8, 22), "Quillpost version 1.38");
  for (int row = 12; row <= 24; ++row) {
    EXPECT_EQ(console.RowText(row), std::string(80, ' ')) << row;
    EXPECT_TRUE(AllAttributes(console, 1, row, 80, 0x1F)) << row;
  }
  EXPECT_EQ(console.RowText(25), std::string(80, ' '));  // the status line, empty
  EXPECT_TRUE(AllAttributes(console, 1, 25, 79, program.config.Colour(kStatusLine)));
  const Rect window = console.Window();
  EXPECT_EQ(window.top, 1);
  EXPECT_EQ(window.bottom, 25);

  // The first 25 rows of the 80 x 50 buffer copy the console. Each cell below them repeats the
  // cell of row 25 in the same column, at index 80*24 + i%80.
  ASSERT_EQ(program.ScreenBuffer.size(), 80u * 50u);
  for (std::size_t i = 0; i < 80u * 25u; ++i) ASSERT_EQ(program.ScreenBuffer[i], console.Cells()[i]) << i;
  // Rows below the screen repeat its last row, the status line's, for a
  // taller screen later.
  for (std::size_t i = 80u * 25u; i < 80u * 50u; ++i) {
    ASSERT_EQ(program.ScreenBuffer[i], console.Cells()[80u * 24u + i % 80u]) << i;
  }
}

// Nine bytes: the version and four zero bytes. The table is set to 0x4F first, so each slot
// reading 10 shows StartUp refilled it before the short file was read.
TEST_F(StartUpTest, ColoursStartAtTenBeforeTheFileIsRead) {
  // A file that ends after its version leaves every colour at the default.
  WriteFile(dir / "prog/QP-RDR.CFG", std::string("V1.20\0\0\0\0", 9));
  program.config.ColourTable.fill(0x4F);
  terminal.Key(key::kF10);
  StartUp(program);
  for (int slot = 0; slot < kColourSlots; ++slot) EXPECT_EQ(program.config.Colour(static_cast<ColourSlot>(slot)), 10) << slot;
}

TEST_F(StartUpTest, CtrlCAnsweredNoReturnsToTheStartScreen) {
  WriteConfigFile(ConfigRecord{});
  // Key code 3 is Ctrl-C. The recorded screens are the start screen when Ctrl-C is read, the
  // question when N is read, and the start screen again when F10 is read.
  terminal.Key(3).Type("N").Key(key::kF10);
  StartUp(program);
  ASSERT_EQ(terminal.screens_at_keys.size(), 3u);
  EXPECT_TRUE(terminal.texts_at_keys[1].find("You pressed Ctrl-C. Do you wish to exit? [Y/N]") != std::string::npos);
  // The screen under the question is back as it was.
  EXPECT_EQ(terminal.screens_at_keys[2].Cells(), terminal.screens_at_keys[0].Cells());
}

TEST_F(StartUpTest, CtrlBreakHandlerAsksAndEndsWithSevenOnYes) {
  // The x is passed over and N answers no, so both keys are consumed and the handler returns 1.
  terminal.Type("xN");
  EXPECT_EQ(CtrlBreakHandler(program), 1);
  EXPECT_EQ(terminal.PendingKeys(), 0u);

  // A lowercase y is taken as yes. FatalExit throws ProgramExit carrying exit code 7 instead of
  // ending the test process.
  terminal.Type("y");
  try {
    CtrlBreakHandler(program);
    ADD_FAILURE() << "Y did not end the run";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 7);
  }
}

// The board's welcome and goodbye screens, opened in the current directory.
class BoardScreenTest : public testing::Test {
 protected:
  // There is no program directory here, so the board's files are opened from the current
  // directory.
  BoardScreenTest() {
    fs::current_path(dir.path());
    InstallRunHooks(program);
  }
  TempDir dir;
  CurrentDirGuard keep_directory;
  System system;
  RecordingTerminal terminal;
  Program program{system, terminal};
};

TEST_F(BoardScreenTest, WelcomeIsRenderedAsTextAndStopsAtTheEndMark) {
  // CR LF pairs fold to line feeds. ESC[1;33m turns the foreground bright yellow (0x0E), and the
  // 0x1A mark ends the text before the description record.
  WriteFile(dir / "hello.ans", "Line one\r\n\x1B[1;33mLine two\r\n\x1A" "SAUCE00 record");
  program.WelcomeFile = "HELLO.ANS";
  ShowWelcome(program);
  const Console& console = program.console;
  EXPECT_EQ(TextAt(console, 1, 1, 9), "Line one ");
  EXPECT_EQ(TextAt(console, 1, 2, 8), "Line two");
  EXPECT_EQ(console.GetCell(1, 2).attr & 0x0F, 0x0E);
  EXPECT_EQ(console.RowText(3).find("SAUCE"), std::string::npos);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(console.RowText(row).find('\r'), std::string::npos);
  // A welcome that is drawn to its end is followed by exactly one pause of 1000 ms.
  EXPECT_EQ(terminal.pauses, std::vector<int>{1000});
}

TEST_F(BoardScreenTest, WelcomeLongerThanOnePieceIsShownToItsEnd) {
  std::string text;
  // 200 lines of 62 bytes make 12400 bytes, more than one 8192-byte piece, so the last line
  // arrives in the second piece.
  for (int line = 0; line < 200; ++line) text += std::string(60, 'a' + line % 26) + "\r\n";
  text += "THE END";
  ASSERT_GT(text.size(), 8192u);
  WriteFile(dir / "WELCOME", text);
  program.WelcomeFile = "WELCOME";
  ShowWelcome(program);
  bool found = false;
  for (int row = 1; row <= 25; ++row) found |= program.console.RowText(row).rfind("THE END", 0) == 0;
  EXPECT_TRUE(found);
}

TEST_F(BoardScreenTest, WelcomeThatIsMissingOrNotAPlainNameShowsNothing) {
  fs::create_directories(dir.path() / "sub");
  WriteFile(dir / "sub/WELCOME", "outside");
  WriteFile(dir / "WELCOME", "inside");
  // An empty, missing, subdirectory, parent or absolute name is refused or not found. Nothing is
  // drawn and no pause follows.
  for (const char* name : {"", "MISSING", "sub/WELCOME", "../WELCOME", "/etc/passwd"}) {
    program.WelcomeFile = name;
    ShowWelcome(program);
    EXPECT_EQ(program.console.RowText(1), std::string(80, ' ')) << name;
  }
  EXPECT_TRUE(terminal.pauses.empty());
}

TEST_F(BoardScreenTest, GoodbyeBlanksALeadingSemicolonAndWaitsForAKey) {
  // The file is written in upper case and named in lower case, so the name is matched in any case.
  // Only the semicolon at a line's start is blanked.
  WriteFile(dir / "GOODBYE.TXT", ";Thanks for calling\r\nSee you;soon\r\n");
  program.GoodbyeFile = "goodbye.txt";
  program.screen_info.start_attribute = 0x07;
  program.console.SetAttribute(0x1F);
  terminal.Type("x");

  ShowGoodbye(program);

  ASSERT_EQ(terminal.screens_at_keys.size(), 1u);
  const Console& shown = terminal.screens_at_keys[0];
  EXPECT_EQ(TextAt(shown, 1, 1, 19), " Thanks for calling");
  EXPECT_EQ(TextAt(shown, 1, 2, 12), "See you;soon");
  // The prompt's newline leaves row 3 blank, and its 32 leading spaces put the text at column 33
  // of row 4.
  EXPECT_EQ(TextAt(shown, 33, 4, 15), "<Press ANY key>");
  // The goodbye draws in light grey on black (0x07) whatever attribute the console held before,
  // here 0x1F.
  EXPECT_TRUE(AllAttributes(shown, 1, 1, 80, 0x07));
  // Afterwards the screen is cleared in the start-up attribute.
  EXPECT_EQ(program.console.RowText(1), std::string(80, ' '));
  EXPECT_EQ(program.console.Attribute(), 0x07);
}

TEST_F(BoardScreenTest, GoodbyeLongerThanTheScreenScrollsLineByLine) {
  std::string text;
  for (int line = 1; line <= 30; ++line) text += "line " + std::to_string(line) + "\r\n";
  WriteFile(dir / "BYE", text);
  program.GoodbyeFile = "BYE";
  terminal.Type("x");

  ShowGoodbye(program);

  ASSERT_EQ(terminal.screens_at_keys.size(), 1u);
  const Console& shown = terminal.screens_at_keys[0];
  // 30 lines, a blank line and the prompt make 32 rows: the screen shows
  // lines 8 to 30, the blank line and the prompt on the bottom row.
  for (int line = 8; line <= 30; ++line) {
    EXPECT_EQ(TextAt(shown, 1, line - 7, 8), ("line " + std::to_string(line) + "  ").substr(0, 8)) << line;
  }
  EXPECT_EQ(shown.RowText(24), std::string(80, ' '));
  EXPECT_EQ(TextAt(shown, 33, 25, 15), "<Press ANY key>");
}

// The goodbye screen at each new size: the whole text again from its top
// (the colour it set included) with the prompt below it, nothing of the
// picture before; F1 shows its keys and a click leaves as a key does.
TEST_F(BoardScreenTest, GoodbyeIsDrawnAgainAtEachSizeHelpsAndTakesAClick) {
  WriteFile(dir / "BYE", "\x1B[1;33mYellow thanks\r\n;Second line\r\n");
  program.GoodbyeFile = "BYE";
  const std::pair<int, int> sizes[] = {{120, 40}, {80, 24}, {200, 60}};
  // The three resizes are queued ahead of the keys, so the goodbye is redrawn at each size before
  // F1 is read.
  for (auto [columns, rows] : sizes) terminal.Resize(columns, rows);
  terminal.Key(key::kF1).Key(key::kEsc).Click(5, 5);

  ShowGoodbye(program);

  EXPECT_EQ(terminal.PendingKeys(), 0u);
  // The six waits are the first drawing, one per resize, the help box on F1, and the redrawn
  // screen at Esc. The click then leaves the screen.
  ASSERT_EQ(terminal.screens_at_keys.size(), 6u);
  for (std::size_t i = 1; i <= std::size(sizes); ++i) {
    const Console& shown = terminal.screens_at_keys[i];
    SCOPED_TRACE(shown.Width());
    EXPECT_EQ(shown.Width(), sizes[i - 1].first);
    EXPECT_EQ(shown.Height(), sizes[i - 1].second);
    EXPECT_EQ(TextAt(shown, 1, 1, 13), "Yellow thanks");
    EXPECT_TRUE(AllAttributes(shown, 1, 1, 13, 0x0E));
    EXPECT_EQ(TextAt(shown, 1, 2, 12), " Second line");
    EXPECT_EQ(TextAt(shown, 33, 4, 15), "<Press ANY key>");
    // Row 5 and the bottom row are blank at every size, which shows the redraw starts from a
    // cleared screen and keeps nothing of the previous one.
    EXPECT_EQ(shown.RowText(5), std::string(shown.Width(), ' '));
    EXPECT_EQ(shown.RowText(shown.Height()), std::string(shown.Width(), ' '));
  }
  EXPECT_NE(terminal.texts_at_keys[4].find("Leave the packet"), std::string::npos) << terminal.texts_at_keys[4];
  // Both the goodbye's layer and the help box are closed once the click has left.
  EXPECT_EQ(program.windows.Count(), 0);
}

TEST_F(BoardScreenTest, GoodbyeWithoutAFileStillClearsTheScreen) {
  program.screen_info.start_attribute = 0x1E;
  program.console.Put("left over");
  program.GoodbyeFile = "NONE";
  ShowGoodbye(program);
  // A missing file means no key wait at all, yet the screen is still cleared in the start-up
  // attribute.
  EXPECT_TRUE(terminal.texts_at_keys.empty());
  EXPECT_EQ(program.console.RowText(1), std::string(80, ' '));
  EXPECT_TRUE(AllAttributes(program.console, 1, 1, 80, 0x1E));
}

// A screen file far larger than any screen: only its first 256 KB are
// read and drawn, and the status line says the rest was left out.
TEST_F(BoardScreenTest, WelcomeAndGoodbyeLargerThanTheBoundAreCutAndSaySo) {
  std::string text;
  while (text.size() < 1024 * 1024) text += std::string(70, 'w') + "\r\n";
  text += "THE END\r\n";
  WriteFile(dir / "WELCOME", text);
  program.WelcomeFile = "WELCOME";
  ShowWelcome(program);
  EXPECT_EQ(program.console.RowText(25).find("THE END"), std::string::npos);
  for (int row = 1; row < 25; ++row) EXPECT_EQ(program.console.RowText(row).find("THE END"), std::string::npos);
  EXPECT_NE(program.console.RowText(25).find("The welcome screen was cut at 256 KB."), std::string::npos)
      << program.console.RowText(25);

  WriteFile(dir / "BYE", text);
  program.GoodbyeFile = "BYE";
  terminal.Type("x");
  ShowGoodbye(program);
  // The cut goodbye still waits for exactly one key, and its status line reports the cut.
  ASSERT_EQ(terminal.screens_at_keys.size(), 1u);
  EXPECT_FALSE(terminal.SawText("THE END"));
  EXPECT_TRUE(terminal.SawText("The goodbye screen was cut at 256 KB."));
}

// A terminal on which typed keys are waiting while the program draws, as
// a real one's are.
class TypeAheadTerminal : public RecordingTerminal {
 public:
  // Reports a key as waiting whenever any queued key remains, which lets the check made between
  // welcome pieces see typed-ahead keys.
  bool KeyWaiting() override { return PendingKeys() > 0; }
};

TEST(WelcomeTest, EscSkipsTheRestOfALongWelcome) {
  TempDir dir;
  CurrentDirGuard keep_directory;
  fs::current_path(dir.path());
  System system;
  TypeAheadTerminal terminal;
  Program program{system, terminal};
  std::string text;
  for (int line = 0; line < 2000; ++line) text += "line " + std::to_string(line) + "\r\n";
  text += "THE END";
  WriteFile(dir / "WELCOME", text);
  program.WelcomeFile = "WELCOME";
  // After the first 8192-byte piece, the x is read and passed over and the Esc ends the welcome.
  // Both keys are consumed, no pause follows, and the end line is never drawn.
  terminal.Type("x").Key(key::kEsc);
  ShowWelcome(program);
  EXPECT_EQ(terminal.PendingKeys(), 0u);
  EXPECT_TRUE(terminal.pauses.empty()) << "no pause after a skipped welcome";
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(program.console.RowText(row).find("THE END"), std::string::npos);
}

}  // namespace
