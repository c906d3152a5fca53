/*
 * Checks the main menu on a recorded terminal. A fixture supplies a 50-row background buffer with
 * one marked cell. The tests cover the background with its memory figure, the title, items, list
 * area and status line, the letter and cursor choices, and a 50-row screen. Each test reads the
 * screen as it stood at the first key wait.
 */
#include "screens/main_menu.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "packet/program.h"
#include "testing/recording_terminal.h"
#include "testing/screen_asserts.h"
#include "ui/keys.h"

namespace {

class MainMenuTest : public testing::Test {
 protected:
  // The buffer holds 80 x 50 cells, enough rows for both the 25-row and the 50-row fixture. Cell 1
  // differs, so copying the buffer cell for cell shows at (2, 1).
  explicit MainMenuTest(int rows = 25) : terminal(rows) {
    program.screen_info.height = rows;
    program.console.Resize(80, rows);
    // A background whose first cell is light green on red.
    program.ScreenBuffer.assign(80 * 50, Cell{'.', 0x4A});
    program.ScreenBuffer[1] = Cell{'Q', 0x1E};
  }
  System system;
  RecordingTerminal terminal;
  Program program{system, terminal};
};

TEST_F(MainMenuTest, BackgroundComesBackWithTheFreeMemory) {
  program.console.Put("something else");
  ShowBackground(program);
  const Console& console = program.console;
  EXPECT_EQ(console.GetCell(2, 1), (Cell{'Q', 0x1E}));
  EXPECT_EQ(console.GetCell(80, 25), (Cell{'.', 0x4A}));

  // The figure's length depends on the machine, so only digits followed by 'K' are checked. The
  // cell right after the K must still be the background's own.
  const std::string memory = TextAt(console, 49, 10, 12);
  const std::size_t k = memory.find('K');
  ASSERT_NE(k, std::string::npos) << memory;
  ASSERT_GT(k, 0u);
  for (std::size_t i = 0; i < k; ++i) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(memory[i]))) << memory;
  // The background's colour with a white foreground.
  EXPECT_TRUE(AllAttributes(console, 49, 10, static_cast<int>(k) + 1, 0x4F));
  EXPECT_EQ(console.GetCell(49 + static_cast<int>(k) + 1, 10), (Cell{'.', 0x4A}));
}

TEST_F(MainMenuTest, MenuIsDrawnOnTheBackground) {
  terminal.Key(key::kEsc);
  EXPECT_EQ(ShowMainMenu(program, 3), -1);
  const Console& shown = terminal.screens_at_keys.at(0);
  // With "Menu" at column 37, the marks fall two columns before it and one column after its last
  // letter plus a blank.
  EXPECT_EQ(shown.GetCell(35, 11), (Cp437Cell(17, 0x19)));
  EXPECT_EQ(shown.GetCell(42, 11), (Cp437Cell(16, 0x19)));
  EXPECT_EQ(TextAt(shown, 37, 11, 4), "Menu");
  EXPECT_TRUE(AllAttributes(shown, 37, 11, 4, 0x1E));
  const char* items[] = {"     Bulletins", "Exit & save replies", "       Files", "       Mail",
                         "       News",    " Save marked mail",   "    User stats"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(TextAt(shown, 30, 13 + i, 19).substr(0, std::string(items[i]).size()), items[i]);
  EXPECT_EQ(shown.RowText(12), std::string(80, ' '));
  EXPECT_EQ(shown.RowText(24), std::string(80, ' '));
  EXPECT_TRUE(AllAttributes(shown, 1, 20, 80, 0x1F));
  EXPECT_EQ(TextAt(shown, 2, 25, 42), "Use cursor keys, or B, E, F, M, N, S, or U");
  // The bar starts on the item it was given.
  EXPECT_TRUE(AllAttributes(shown, 30, 16, 19, 0x70));
  EXPECT_FALSE(AllAttributes(shown, 30, 13, 19, 0x70));
}

TEST_F(MainMenuTest, LettersChooseAtOnceAndOthersAreIgnored) {
  struct Case {
    const char* keys;
    int expected;
  };
  // Lower and upper case both choose, and unknown keys such as 'x', 'z' and '9' are passed over.
  // No key may be left unread afterwards.
  for (const Case& c : {Case{"U", 6}, Case{"xzE", 1}, Case{"b", 0}, Case{"9f", 2}, Case{"m", 3}, Case{"N", 4},
                        Case{"s", 5}}) {
    terminal.Type(c.keys);
    EXPECT_EQ(ShowMainMenu(program, 3), c.expected) << c.keys;
    EXPECT_EQ(terminal.PendingKeys(), 0u) << c.keys;
  }
}

TEST_F(MainMenuTest, BarMovesAndWrapsAndEnterChooses) {
  terminal.Key(key::kDown).Key(key::kEnter);
  EXPECT_EQ(ShowMainMenu(program, 3), 4);
  terminal.Key(key::kUp).Key(key::kEnter);
  EXPECT_EQ(ShowMainMenu(program, 0), 6);
  // End moves to the last item and Down wraps to the first. The test expects space, like '+'
  // later, to choose the item under the bar.
  terminal.Key(key::kEnd).Key(key::kDown).Type(" ");
  EXPECT_EQ(ShowMainMenu(program, 2), 0);
  terminal.Key(key::kLeft).Key(key::kRight).Type("+");
  EXPECT_EQ(ShowMainMenu(program, 5), 5);
}

class TallMainMenuTest : public MainMenuTest {
 protected:
  TallMainMenuTest() : MainMenuTest(50) {}
};

// On 50 rows the items stay on rows 13 to 19. The cleared area runs to row 49, and the status sits
// on row 50.
TEST_F(TallMainMenuTest, ItemsKeepTheirRowsAndTheAreaReachesTheLastRowButOne) {
  terminal.Key(key::kEsc);
  ShowMainMenu(program, 0);
  const Console& shown = terminal.screens_at_keys.at(0);
  EXPECT_EQ(TextAt(shown, 30, 19, 14), "    User stats");
  EXPECT_EQ(shown.RowText(49), std::string(80, ' '));
  EXPECT_TRUE(AllAttributes(shown, 1, 49, 80, 0x1F));
  EXPECT_EQ(TextAt(shown, 2, 50, 9), "Use curso");
}

}  // namespace
