#include "screens/message_count.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "packet/conference_table.h"
#include "packet/door_id.h"
#include "packet/indexes.h"
#include "packet/program.h"
#include "platform/dos_files.h"
#include "ui/ansi.h"
#include "ui/boxes.h"
#include "ui/screen_layers.h"
#include "ui/value_rows.h"
#include "ui/window.h"

namespace {

constexpr char kCheckMark[] = "\xFB";

const char* DoorName(int door_type) {
  switch (door_type) {
    case kDoorQMail:
      return "QMail";
    case kDoorMarkMail:
      return "MarkMail";
    case kDoorTomCat:
      return "TomCat!";
    default:
      return "Unknown";
  }
}

void WriteNumberAt(Console& console, int x, int y, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%3d", value);
  console.WriteAt(x, y, text);
}

int Digits(long value) { return static_cast<int>(std::to_string(value).size()); }

// Where the figures go. The window keeps its classic size while the
// figures fit it; a wider count, a longer conference name or door name
// widens it to the right (up to the screen's edge), so every figure is
// shown exactly and every name whole.
struct CountLayout {
  int right = kClassicRight;      // the window's right frame column
  int count_width = 3;            // the conference's count at (22, 12)
  int arrow_column = 26;          // "-\xAF" after it
  int total_width = 3;            // the running total after the arrow
  int name_width = 10;            // the conference name at (22, 10), per row
  static constexpr int kClassicRight = 38;

  int Inner() const { return right - kLeft - 1; }
  int TotalColumn() const { return arrow_column + 3; }
  static constexpr int kLeft = 5;
};

constexpr int kNameColumn = 22;
constexpr int kNameRows = 2;  // the name may run on into the empty row below it
constexpr int kDoorColumn = 16;

CountLayout LayOutCounts(const Program& program, const std::vector<int>& rows, const std::string& door) {
  CountLayout layout;
  int widest_count = 0;
  long total = 0;
  std::size_t longest_name = 0;
  for (const int n : rows) {
    const int count = program.ConferenceTable[n].message_count;
    widest_count = std::max(widest_count, count);
    total += count;
    longest_name = std::max(longest_name, DisplayName(program, n).size());
  }
  layout.count_width = std::max(3, Digits(widest_count));
  layout.arrow_column = kNameColumn + layout.count_width + 1;
  layout.total_width = std::max(3, Digits(total));
  const int name_inner = kNameColumn + static_cast<int>(longest_name);
  const int count_inner = layout.TotalColumn() + layout.total_width;
  const int door_inner = kDoorColumn + static_cast<int>(door.size());
  const int inner = std::max({layout.Inner(), name_inner, count_inner, door_inner});
  layout.right = std::min(CountLayout::kLeft + inner + 1, std::max(program.console.Width(), CountLayout::kClassicRight));
  // One column of the inside stays blank after the name, as after "%-10.10s".
  layout.name_width = std::max(10, layout.Inner() - kNameColumn);
  return layout;
}

// A count right-aligned in its columns ("%3d" while it has three digits).
void WriteCountAt(Console& console, int x, int y, int value, int width) {
  char text[24];
  std::snprintf(text, sizeof text, "%*d", width, value);
  console.WriteAt(x, y, text);
}

// The name in its rows, each cleared of the name before.
void WriteName(Console& console, const CountLayout& layout, const std::string& name) {
  const std::vector<std::string> rows = FilledValueRows(name, layout.name_width, kNameRows);
  for (int row = 0; row < kNameRows; ++row) console.WriteAt(kNameColumn, 10 + row, rows[row]);
}

void WriteLabels(Program& program, const CountLayout& layout) {
  Console& console = program.console;
  console.SetAttribute(program.Colour(kWindowText));
  console.WriteAt(5, 2, "     Door:");
  console.WriteAt(2, 4, "         Bulletins");
  console.WriteAt(2, 5, "         New Files");
  console.WriteAt(2, 6, "              News");
  console.WriteAt(2, 8, " Conference Number:");
  console.WriteAt(2, 10, "   Conference Name:");
  console.WriteAt(2, 12, "Number of Messages:");
  console.WriteAt(layout.arrow_column, 12, "-\xAF");
  console.WriteAt(2, 14, " Personal Messages:");
}

// The conversion cannot go on without its files: the status that says
// which one and ends the run at once, without the orderly clean-up.
Status EndForUnopenableFile(Program& program, const Status& status, bool close_window) {
  if (close_window) CloseWindow(program);
  return Status::Missing(status.what())
      .EndsAtOnce(ExitCode::kUnopenableFile, "Error openning the file " + status.what() + ".\n");
}

// What the window shows after the labels: the last conference passed, the
// running total, and the personal messages converted so far (none leaves
// their place empty).
struct CountFigures {
  int conference = -1;
  int total = 0;
  int personal = 0;
};

void WritePersonalFigure(Program& program, const CountFigures& figures) {
  if (figures.personal > 0) WriteNumberAt(program.console, 22, 14, figures.personal);
}

void WriteFigures(Program& program, const CountLayout& layout, const CountFigures& figures) {
  Console& console = program.console;
  if (figures.conference >= 0) {
    WriteNumberAt(console, 22, 8, figures.conference);
    WriteName(console, layout, DisplayName(program, figures.conference));
    WriteCountAt(console, kNameColumn, 12, program.ConferenceTable[figures.conference].message_count,
                 layout.count_width);
    WriteCountAt(console, layout.TotalColumn(), 12, figures.total, layout.total_width);
  }
  WritePersonalFigure(program, figures);
}

// Shows each conference's figures as its index is converted.
Status RunThroughConferences(Program& program, IndexConversion& conversion, const std::vector<int>& rows,
                           const CountLayout& layout, bool window_opened, CountFigures& figures) {
  for (const int n : rows) {
    const ConferenceRecord& record = program.ConferenceTable[n];
    // Converting first drops the records that name no message, so the
    // figures shown are what can be read.
    if (record.message_count > 0) {
      const Status converted = conversion.ConvertConference(n);
      if (!converted.ok()) return EndForUnopenableFile(program, converted, window_opened);
    }
    figures.conference = n;
    figures.total += record.message_count;
    WriteFigures(program, layout, figures);
  }
  return Status::Ok();
}

// The door the packet's DOOR.ID names, else the one the control file
// suggests.
std::string DoorText(const Program& program) {
  // A door's identification is a few lines; the first 64 KB say it all.
  constexpr std::size_t kDoorIdLimit = 64 * 1024;
  std::string bytes;
  bool whole = false;
  if (ReadFileHead(ResolveFileName("DOOR.ID"), kDoorIdLimit, bytes, whole)) {
    std::string name = DoorIdName(ParseDoorId(bytes));
    if (!name.empty()) return name;
  }
  return DoorName(program.DoorType);
}

void MarkExtras(Program& program) {
  Console& console = program.console;
  if (FileExists("BLT-*.*")) console.WriteAt(22, 4, kCheckMark);
  if (FileExists("NEWFILES.DAT")) console.WriteAt(22, 5, kCheckMark);
  if (IsPlainFileName(program.NewsFile) && FileExists(program.NewsFile)) console.WriteAt(22, 6, kCheckMark);
}

// The window with its labels and the door's name; false when it could not
// be opened (the figures are written all the same).
bool OpenCountWindow(Program& program, const CountLayout& layout, const std::string& door) {
  const bool opened =
      OpenWindow(program, CountLayout::kLeft, 4, layout.right, 21, 1, " Message Count ", kWindowText) >= 0;
  WriteLabels(program, layout);
  program.console.SetAttribute(program.Colour(kWindowTitle));
  program.console.WriteAt(kDoorColumn, 2,
                          door.substr(0, static_cast<std::size_t>(std::max(layout.Inner() - kDoorColumn, 0))));
  return opened;
}

void WriteEnd(Program& program) {
  MarkExtras(program);
  program.console.WriteAt(2, 16, "        Press <ANY> key ");
}

const std::vector<std::string>& MessageCountHelp() {
  static const std::vector<std::string> help = HelpWithGlobalKeys({
      " Message Count Help ",
      " \r\n",
      " The packet's conferences and their messages.\r\n",
      " \r\n",
      " Any other key or a click - Go on to the menu\r\n",
  });
  return help;
}

}  // namespace

Status ShowMessageCounts(Program& program) {
  IndexConversion conversion(program);
  const Status prepared = conversion.Prepare();
  if (!prepared.ok()) return EndForUnopenableFile(program, prepared, false);

  // The conversion runs even when no window can be opened; only a window
  // of our own is closed afterwards.
  const std::vector<int> rows = ConferenceRows(program);
  const std::string door = DoorText(program);
  const CountLayout layout = LayOutCounts(program, rows, door);
  const bool opened = OpenCountWindow(program, layout, door);

  CountFigures figures;
  const Status converted = RunThroughConferences(program, conversion, rows, layout, opened, figures);
  if (!converted.ok()) return converted;
  // Only the personal figure changes while Personal is converted.
  conversion.ConvertPersonal([&program, &figures](int number) {
    figures.personal = number;
    WritePersonalFigure(program, figures);
  });
  WriteEnd(program);
  {
    // What stood under the window is gone at a new size: the screen is
    // cleared and the window drawn again with the figures it ended with.
    const ScreenLayer layer(
        program, Covers::kWholeScreen,
        [&] {
          program.console.SetAttribute(program.screen_info.start_attribute);
          program.console.Clear();
          OpenCountWindow(program, layout, door);
          WriteFigures(program, layout, figures);
          WriteEnd(program);
        },
        opened ? 1 : 0);
    WaitForAnyKey(program, &MessageCountHelp());
  }

  if (opened) CloseWindow(program);
  AnsiColourSequence(program, program.screen_info.start_attribute);
  program.console.Clear();
  return Status::Ok();
}
