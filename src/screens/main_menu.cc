#include "screens/main_menu.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "core/program.h"
#include "ui/boxes.h"
#include "ui/pick_list.h"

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

void PutBufferOnScreen(Program& program) {
  const ScreenInfo& screen = program.screen_info;
  for (int row = 1; row <= screen.height; ++row) {
    for (int column = 1; column <= screen.width; ++column) {
      const std::size_t index = static_cast<std::size_t>(row - 1) * screen.width + (column - 1);
      if (index < program.ScreenBuffer.size()) program.console.SetCell(column, row, program.ScreenBuffer[index]);
    }
  }
}

}  // namespace

void ShowBackground(Program& program) {
  Console& console = program.console;
  console.SetWindow(1, 1, program.screen_info.width, program.screen_info.height);
  PutBufferOnScreen(program);

  const std::uint8_t background = program.ScreenBuffer.empty() ? 0 : program.ScreenBuffer[0].attr;
  console.SetAttribute(static_cast<std::uint8_t>((background & 0xF0) | kWhiteForeground));
  console.GotoXY(kMemoryColumn, kMemoryRow);
  console.Printf("%ldK", static_cast<long>(program.system.FreeMemoryBytes() / 1024));
}

void ShowListArea(Program& program, int title_column, const std::string& title) {
  Console& console = program.console;
  const int width = program.screen_info.width;
  const int last_list_row = program.screen_info.height - 1;
  console.SetWindow(1, 1, width, program.screen_info.height);
  console.SetAttribute(kLightBlueOnBlue);
  console.GotoXY(title_column - 2, kTitleRow);
  console.Printf("%c%s%c", 17, std::string(title.size() + 2, ' ').c_str(), 16);
  console.SetAttribute(kYellowOnBlue);
  console.GotoXY(title_column, kTitleRow);
  console.Put(title);

  console.SetAttribute(kWhiteOnBlue);
  console.SetWindow(1, kTitleRow + 1, width, last_list_row);
  console.Clear();
  console.SetWindow(1, 1, width, last_list_row);
}

int ShowMainMenu(Program& program, int start) {
  Console& console = program.console;
  const int height = program.screen_info.height;
  ShowBackground(program);
  ShowListArea(program, kTitleColumn, "Menu");

  const int item_count = static_cast<int>(kMenuItems.size());
  std::vector<int> columns(item_count, kItemColumn);
  std::vector<int> rows(item_count);
  for (int i = 0; i < item_count; ++i) {
    rows[i] = i % (height - 12) + 13;
    console.GotoXY(columns[i], rows[i]);
    console.Put(kMenuItems[i]);
  }

  ShowStatus(program, "Use cursor keys, or B, E, F, M, N, S, or U");
  return PickFromList(program, columns, rows, kBarWidth, item_count, start, kMenuLetters, kPageStep);
}
