#include "screens/hot_keys_screen.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

#include "packet/program.h"
#include "ui/boxes.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/screen_layers.h"
#include "ui/window.h"

namespace {

constexpr int kEntriesPerPage = 10;
constexpr int kCommandColumn = 6;
constexpr int kFirstEntryRow = 3;
constexpr int kKeyLineRow = 14;
// The window's place on the screen of 80 x 25 the page was drawn for.
constexpr int kWindowLeft = 3;
constexpr int kWindowTop = 5;
constexpr int kWindowWidth = 77;
constexpr int kWindowHeight = 17;
constexpr int kClassicColumns = 80;
constexpr int kClassicRows = 25;

struct Page {
  const char* label;
  const char* prefix;  // for HotKeyName
  std::array<const char*, kEntriesPerPage> keys;
  int entries;
};

constexpr std::array<Page, kHotKeyPages> kPages = {{
    {" <Shift>", "Shift-", {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"}, 10},
    {" <Ctrl>", "Ctrl-", {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"}, 10},
    {" <Alt>", "Alt-", {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"}, 10},
    {" <Alt>", "Alt-", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}, 10},
    {" <Alt>", "Alt-", {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}, 10},
    {" <Alt>", "Alt-", {"K", "L", "M", "N", "O", "P", "Q", "R", "S", "T"}, 10},
    {" <Alt>", "Alt-", {"U", "V", "W", "X", "Y", "Z", "", "", "", ""}, 6},
}};

// The label column: the group on row 1, an empty row, then the key names
// right-aligned in four columns.
void WriteLabelColumn(Console& console, const Page& page) {
  console.WriteAt(1, 1, page.label);
  for (int k = 0; k < page.entries; ++k) {
    char name[8];
    std::snprintf(name, sizeof name, "%4s", page.keys[k]);
    console.WriteAt(1, kFirstEntryRow + k, name);
  }
}

// A command line runs on into the next rows when it is wider than the
// rest of its row, as written text wraps; every byte is a glyph.
void WriteCommand(Console& console, int row, std::string_view command) {
  const int width = console.Window().Width();
  int column = kCommandColumn;
  while (!command.empty() && row <= console.Window().Height()) {
    const std::size_t room = static_cast<std::size_t>(std::max(width - column + 1, 1));
    console.WriteAt(column, row, command.substr(0, room));
    command.remove_prefix(std::min(room, command.size()));
    column = 1;
    ++row;
  }
}

void DrawPage(Program& program, int page_number) {
  Console& console = program.console;
  const Page& page = kPages[page_number];
  console.SetAttribute(program.Colour(kWindowText));
  console.Clear();
  WriteLabelColumn(console, page);
  for (int k = 0; k < page.entries; ++k) {
    const std::string& command = program.config.HotKeyTable[page_number * kEntriesPerPage + k];
    if (!command.empty()) WriteCommand(console, kFirstEntryRow + k, command);
  }
  console.SetAttribute(program.Colour(kWindowTitle));
  console.WriteAt(2, kKeyLineRow, "<PgUp> - Previous Page                                       <Esc> - Exit");
  console.WriteAt(2, kKeyLineRow + 1, "<PgDn> - Next Page");
}

const std::vector<std::string>& HotKeysHelp() {
  static const std::vector<std::string> help = {
      " Hot Keys Help ",
      " \r\n",
      " <PgUp> - Previous Page\r\n",
      " <PgDn> - Next Page\r\n",
      " <Esc>  - Exit\r\n",
      " \r\n",
      " A hot key runs its command line.\r\n",
      " \r\n",
      "          <Esc> to exit this help screen",
  };
  return help;
}

// Reads keys until one that the screen acts on: the next page to show, or
// -1 for Esc.
int NextPage(Screen& screen, int page) {
  for (;;) {
    switch (ReadKey(screen)) {
      case key::kEsc:
        return -1;
      case key::kPgUp:
        return (page + kHotKeyPages - 1) % kHotKeyPages;
      case key::kPgDn:
        return (page + 1) % kHotKeyPages;
      case key::kF1:
        ShowHelpBox(screen, HotKeysHelp());
        break;
      default:
        break;
    }
  }
}

// The window keeps its size and stands in the middle of a larger screen.
bool OpenHotKeysWindow(Program& program) {
  const int left = kWindowLeft + std::max((program.screen_info.width - kClassicColumns) / 2, 0);
  const int top = kWindowTop + std::max((program.screen_info.height - kClassicRows) / 2, 0);
  return OpenWindow(program, left, top, left + kWindowWidth - 1, top + kWindowHeight - 1, 0, " HOT KEYS ",
                    kWindowText) >= 0;
}

}  // namespace

std::string HotKeyName(int entry) {
  if (entry < 0 || entry >= kHotKeyCount) return "";
  const Page& page = kPages[entry / kEntriesPerPage];
  return std::string(page.prefix) + page.keys[entry % kEntriesPerPage];
}

void ShowHotKeys(Program& program) {
  const ConsolePlace place = program.console.Place();
  if (OpenHotKeysWindow(program)) {
    int page = 0;
    DrawPage(program, page);
    const ScreenLayer layer(
        program, Covers::kPart,
        [&program, &page] {
          if (OpenHotKeysWindow(program)) DrawPage(program, page);
        },
        1);
    while ((page = NextPage(program, page)) >= 0) DrawPage(program, page);
    CloseWindow(program);
  }
  program.console.ReturnTo(place);
}
