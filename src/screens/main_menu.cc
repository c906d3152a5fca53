/*
 * Draws the main menu over the start-up background kept in ScreenBuffer, plus the shared list
 * pieces the packet list also uses. ShowBackground copies the buffer onto the whole screen and
 * writes the free memory. ShowListArea then draws the title and clears the list area below it.
 * ShowMainMenu draws both, stacks the seven items from row 13 and hands them to PickFromList.
 * While the pick runs, a screen layer repeats the drawing at a new size.
 */
#include "screens/main_menu.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "packet/program.h"
#include "ui/boxes.h"
#include "ui/pick_list.h"
#include "ui/screen_layers.h"

namespace {

constexpr int kMemoryColumn = 49;
constexpr int kMemoryRow = 10;
constexpr std::uint8_t kWhiteForeground = 0x0F;

constexpr std::array<const char*, 7> kMenuItems = {
    "     Bulletins", "Exit & save replies", "       Files", "       Mail", "       News", " Save marked mail",
    "    User stats"};
constexpr char kMenuLetters[] = "BEFMNSU";
constexpr int kItemColumn = 30;
constexpr int kBarWidth = 19;
constexpr int kPageStep = 12;

constexpr std::uint8_t kLightBlueOnBlue = 0x19;
constexpr std::uint8_t kYellowOnBlue = 0x1E;
constexpr std::uint8_t kWhiteOnBlue = 0x1F;
constexpr int kTitleRow = 11;
constexpr int kTitleColumn = 37;

// The buffer holds rows of 80 columns. A wider screen carries each row's
// last cell on to the right edge (the rule under the banner runs across),
// and rows below the buffer repeat its last row.
constexpr int kBufferColumns = 80;

// Every screen cell takes a buffer cell, so any screen size is covered. Example, on a 120 x 40
// screen with a 50-row buffer: cell (100, 40) takes buffer row 40, column 80. An empty or sub-row
// buffer leaves the screen as it was.
void PutBufferOnScreen(Screen& screen) {
  const ScreenInfo& size = screen.screen_info;
  const int buffer_rows = static_cast<int>(screen.ScreenBuffer.size()) / kBufferColumns;
  if (buffer_rows == 0) return;
  for (int row = 1; row <= size.height; ++row) {
    const int buffer_row = std::min(row, buffer_rows) - 1;
    for (int column = 1; column <= size.width; ++column) {
      const int buffer_column = std::min(column, kBufferColumns) - 1;
      const std::size_t index = static_cast<std::size_t>(buffer_row) * kBufferColumns + buffer_column;
      screen.console.SetCell(column, row, screen.ScreenBuffer[index]);
    }
  }
}

}  // namespace

void ShowBackground(Program& program) {
  Console& console = program.console;
  console.SetWindow(1, 1, program.screen_info.width, program.screen_info.height);
  PutBufferOnScreen(program);

  // The memory figure keeps the background's paper colour under a white foreground. A first cell
  // of 0x4A gives 0x4F; an empty buffer gives 0x0F.
  const std::uint8_t background = program.ScreenBuffer.empty() ? 0 : program.ScreenBuffer[0].attr;
  console.SetAttribute(static_cast<std::uint8_t>((background & 0xF0) | kWhiteForeground));
  console.GotoXY(kMemoryColumn, kMemoryRow);
  console.Printf("%ldK", static_cast<long>(program.system.FreeMemoryBytes() / 1024));
}

void ShowListArea(Screen& screen, int title_column, const std::string& title) {
  Console& console = screen.console;
  const int width = screen.screen_info.width;
  const int last_list_row = screen.screen_info.height - 1;
  console.SetWindow(1, 1, width, screen.screen_info.height);
  console.SetAttribute(kLightBlueOnBlue);
  console.GotoXY(title_column - 2, kTitleRow);
  // Char 17 lands at title_column - 2, then title.size() + 2 blanks, then char 16. For "Menu" at
  // 37 the marks sit at columns 35 and 42.
  console.Printf("%c%s%c", 17, std::string(title.size() + 2, ' ').c_str(), 16);
  console.SetAttribute(kYellowOnBlue);
  console.GotoXY(title_column, kTitleRow);
  console.Put(title);

  console.SetAttribute(kWhiteOnBlue);
  // Clears rows 12 to the last row but one and leaves the status row alone. The wider window set
  // next is what callers draw into.
  console.SetWindow(1, kTitleRow + 1, width, last_list_row);
  console.Clear();
  console.SetWindow(1, 1, width, last_list_row);
}

namespace {

const std::vector<std::string>& MainMenuHelp() {
  static const std::vector<std::string> help = HelpWithGlobalKeys({
      " Help ",
      " \r\n",
      " Use the cursor keys and <Enter>, or a letter:\r\n",
      " \r\n",
      "    B    - Bulletins\r\n",
      "    E    - Exit & save replies\r\n",
      "    F    - New Files\r\n",
      "    M    - Read mail\r\n",
      "    N    - News\r\n",
      "    S    - Save marked messages\r\n",
      "    U    - User statistics\r\n",
      "  <Esc>  - Leave this packet\r\n",
  });
  return help;
}

void DrawMainMenu(Program& program, std::vector<int>& columns, std::vector<int>& rows) {
  Console& console = program.console;
  const int height = program.screen_info.height;
  ShowBackground(program);
  ShowListArea(program, kTitleColumn, "Menu");
  for (std::size_t i = 0; i < kMenuItems.size(); ++i) {
    // On a 25-row screen, height - 12 is 13, so the items fill rows 13 to 19. The same holds on
    // any screen of at least 19 rows. Only a shorter screen makes the modulo wrap items back to
    // row 13.
    rows[i] = static_cast<int>(i) % (height - 12) + 13;
    console.GotoXY(columns[i], rows[i]);
    console.Put(kMenuItems[i]);
  }
  ShowStatus(program, "Use cursor keys, or B, E, F, M, N, S, or U");
}

}  // namespace

// Uses throwaway position vectors and no PickFromList, so no bar is drawn.
void DrawMainMenuScreen(Program& program) {
  std::vector<int> columns(kMenuItems.size(), kItemColumn);
  std::vector<int> rows(kMenuItems.size());
  DrawMainMenu(program, columns, rows);
}

int ShowMainMenu(Program& program, int start) {
  const int item_count = static_cast<int>(kMenuItems.size());
  std::vector<int> columns(item_count, kItemColumn);
  std::vector<int> rows(item_count);
  DrawMainMenu(program, columns, rows);
  // The redraw writes new rows into the same vectors PickFromList was given, through the lambda's
  // reference captures. The layer lasts exactly as long as the pick.
  const ScreenLayer layer(program, Covers::kWholeScreen, [&] { DrawMainMenu(program, columns, rows); });
  // kMenuLetters follows kMenuItems' order, so a letter's position is the item number returned.
  return PickFromList(program, columns, rows, kBarWidth, item_count, start, kMenuLetters, kPageStep, &MainMenuHelp());
}
