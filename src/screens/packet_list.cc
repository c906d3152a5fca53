#include "screens/packet_list.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "packet/program.h"
#include "platform/dos_files.h"
#include "screens/main_menu.h"
#include "ui/boxes.h"
#include "ui/pick_list.h"
#include "ui/screen_layers.h"

namespace {

constexpr int kTitleColumn = 36;
constexpr int kListTopRow = 12;
constexpr int kColumnStep = 29;
constexpr int kEntryWidth = 28;
constexpr int kListColumns = 3;  // what an 80-column screen holds
constexpr char kPacketListHint[] = "Use cursor keys to move highlight bar, Enter to open a packet, Esc to quit";

std::uint16_t Kilobytes(std::uint64_t bytes) {
  return static_cast<std::uint16_t>(std::min<std::uint64_t>(bytes / 1024, std::numeric_limits<std::uint16_t>::max()));
}

const std::vector<std::string>& PacketListHelp() {
  static const std::vector<std::string> help = HelpWithGlobalKeys({
      " Help ",
      " \r\n",
      " Use the cursor keys to move the highlight bar.\r\n",
      " \r\n",
      " <Enter> - Open the highlighted packet\r\n",
      " <Space> - Open the highlighted packet\r\n",
      "  <Esc>  - Leave the program\r\n",
  });
  return help;
}

// As many columns as the screen's width holds, at least the three of an
// 80-column screen.
int ListColumns(const Program& program) {
  return std::max(kListColumns, (program.console.Width() - kEntryWidth) / kColumnStep + 1);
}

std::string EntryText(const PacketEntry& entry);

// Draws the list over the background and sets each entry's place; returns
// how many entries fit the screen (the rest are placed off it, where the
// bar cannot go, until the screen grows).
int ShowPacketList(Program& program, std::vector<int>& columns, std::vector<int>& list_rows, const std::string& hint) {
  ShowBackground(program);
  ShowListArea(program, kTitleColumn, "Mail Packets");
  const int rows = std::max(program.PacketListRows, 1);
  const int count = static_cast<int>(columns.size());
  const int shown = std::min(count, ListColumns(program) * rows);
  constexpr int kOffScreen = std::numeric_limits<int>::max() / 2;
  for (int i = 0; i < count; ++i) {
    columns[i] = i < shown ? (i / rows) * kColumnStep + 1 : kOffScreen;
    list_rows[i] = (i % rows) + kListTopRow;
    // WriteAt clips at the right edge instead of wrapping onto the
    // first column's next row.
    if (i < shown) program.console.WriteAt(columns[i], list_rows[i], EntryText(program.PacketList[i]));
  }
  ShowStatus(program, hint);
  return shown;
}

std::string EntryText(const PacketEntry& entry) {
  char text[96];
  std::snprintf(text, sizeof text, "%-8s %s %s %3dK", entry.name.c_str(), DosDateText(entry.date).c_str(),
                DosTimeText(entry.time).c_str(), static_cast<int>(entry.size));
  return text;
}

PacketEntry EntryFor(const DosFileEntry& file) {
  PacketEntry entry;
  entry.name = file.name.substr(0, file.name.find('.'));
  entry.time = file.time;
  entry.date = file.date;
  entry.size = Kilobytes(file.size);
  entry.file_name = file.name;
  return entry;
}

// Leaving a packet rewrites it (the place kept, replies added): the list
// shows each packet's date and size as they are now. Packets that came or
// went since the list was made are not noticed.
void RefreshPacketEntries(Program& program) {
  for (const DosFileEntry& file : FindFiles(program.config.PacketDir + "*.QWK")) {
    for (PacketEntry& entry : program.PacketList) {
      if (entry.file_name == file.name) entry = EntryFor(file);
    }
  }
}

}  // namespace

int FindPackets(Program& program) {
  ShowStatus(program, "Locating mail packets");
  std::vector<PacketEntry> found;
  for (const DosFileEntry& file : FindFiles(program.config.PacketDir + "*.QWK")) {
    found.push_back(EntryFor(file));
  }
  std::sort(found.begin(), found.end(), [](const PacketEntry& a, const PacketEntry& b) { return a.name < b.name; });
  if (found.size() > static_cast<std::size_t>(kMaxPackets)) found.resize(kMaxPackets);
  program.PacketList = std::move(found);
  return static_cast<int>(program.PacketList.size());
}

int ChoosePacket(Program& program, int count, int current, const std::string& status) {
  if (program.UseWorkAsIs) return 0;
  RefreshPacketEntries(program);
  count = std::clamp(count, 0, static_cast<int>(program.PacketList.size()));
  count = std::min(count, kMaxPackets);
  std::vector<int> columns(static_cast<std::size_t>(count));
  std::vector<int> list_rows(static_cast<std::size_t>(count));
  const std::string hint = status.empty() ? kPacketListHint : status;
  const int shown = ShowPacketList(program, columns, list_rows, hint);
  if (current < 0 || current >= shown) current = 0;
  // At a new size the list is laid out again; the bar stays on its packet.
  const ScreenLayer layer(program, Covers::kWholeScreen, [&] { ShowPacketList(program, columns, list_rows, hint); });
  return PickFromList(program, columns, list_rows, kEntryWidth, shown, current, "", std::max(program.PacketListRows, 1),
                      &PacketListHelp());
}

std::string DosTimeText(std::uint16_t time) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", (time >> 11) & 0x1F, (time >> 5) & 0x3F);
  return text;
}

std::string DosDateText(std::uint16_t date) {
  char text[24];
  std::snprintf(text, sizeof text, "%02d-%02d-%02d", (date >> 5) & 0x0F, date & 0x1F, (80 + ((date >> 9) & 0x7F)) % 100);
  return text;
}
