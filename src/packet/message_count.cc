#include "packet/message_count.h"

#include <cstdio>
#include <string>

#include "core/fatal_exit.h"
#include "core/program.h"
#include "packet/conference_table.h"
#include "packet/indexes.h"
#include "platform/dos_files.h"
#include "ui/ansi.h"
#include "ui/keyboard.h"
#include "ui/window.h"

namespace {

constexpr int kTextSlot = 20;
constexpr int kFrameSlot = 21;
constexpr int kTitleSlot = 22;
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

// A count in the three columns "%3d" gives it before the arrow or the
// frame, with the blank after it: a figure wider than that (a conference of
// today may hold 10,000 messages) is shown in thousands with a "k", so it
// never runs into the label or leaves digits of a longer one behind.
void WriteCountAt(Console& console, int x, int y, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%3d", value);
  if (std::string(text).size() > 3) std::snprintf(text, sizeof text, "%2dk", value / 1000);
  std::string field = text;
  field.resize(4, ' ');
  console.WriteAt(x, y, field);
}

void WriteLabels(Program& program) {
  Console& console = program.console;
  console.SetAttribute(program.Colour(kTextSlot));
  console.WriteAt(5, 2, "     Door:");
  console.WriteAt(2, 4, "         Bulletins");
  console.WriteAt(2, 5, "         New Files");
  console.WriteAt(2, 6, "              News");
  console.WriteAt(2, 8, " Conference Number:");
  console.WriteAt(2, 10, "   Conference Name:");
  console.WriteAt(2, 12, "Number of Messages:     -\xAF");
  console.WriteAt(2, 14, " Personal Messages:");
}

// The conversion cannot go on without its files: say which one and end at
// once, without the orderly clean-up.
[[noreturn]] void EndForUnopenableFile(Program& program, const ReadStatus& status, bool close_window) {
  if (close_window) CloseWindow(program);
  EndAtOnce(program, 1, "Error openning the file " + status.what + ".\n");
}

// Shows each conference's figures as its index is converted.
void RunThroughConferences(Program& program, IndexConversion& conversion, bool window_opened) {
  Console& console = program.console;
  int total = 0;
  for (const int n : ConferenceRows(program)) {
    const ConferenceRecord& record = program.ConferenceTable[n];
    // Converting first drops the records that name no message, so the
    // figures shown are what can be read.
    if (record.message_count > 0) {
      const ReadStatus converted = conversion.ConvertConference(n);
      if (!converted.ok()) EndForUnopenableFile(program, converted, window_opened);
    }
    total += record.message_count;
    WriteNumberAt(console, 22, 8, n);
    char name[16];
    std::snprintf(name, sizeof name, "%-10.10s", record.name.c_str());
    console.WriteAt(22, 10, name);
    WriteCountAt(console, 22, 12, record.message_count);
    WriteCountAt(console, 29, 12, total);
  }
}

void MarkExtras(Program& program) {
  Console& console = program.console;
  if (FileExists("BLT-*.*")) console.WriteAt(22, 4, kCheckMark);
  if (FileExists("NEWFILES.DAT")) console.WriteAt(22, 5, kCheckMark);
  if (IsPlainFileName(program.NewsFile) && FileExists(program.NewsFile)) console.WriteAt(22, 6, kCheckMark);
}

}  // namespace

void ShowMessageCounts(Program& program) {
  IndexConversion conversion(program);
  const ReadStatus prepared = conversion.Prepare();
  if (!prepared.ok()) EndForUnopenableFile(program, prepared, false);

  // The conversion runs even when no window can be opened; only a window
  // of our own is closed afterwards.
  const bool opened = OpenWindow(program, 5, 4, 38, 21, 1, " Message Count ", program.Colour(kTextSlot),
                                 program.Colour(kFrameSlot), program.Colour(kTitleSlot)) >= 0;
  WriteLabels(program);
  Console& console = program.console;
  console.SetAttribute(program.Colour(kTitleSlot));
  console.WriteAt(16, 2, DoorName(program.DoorType));

  RunThroughConferences(program, conversion, opened);
  conversion.ConvertPersonal([&console](int number) { WriteNumberAt(console, 22, 14, number); });
  MarkExtras(program);

  console.WriteAt(2, 16, "        Press <ANY> key ");
  ReadKey(program);

  if (opened) CloseWindow(program);
  AnsiColourSequence(program, program.screen_info.start_attribute);
  program.console.Clear();
}
