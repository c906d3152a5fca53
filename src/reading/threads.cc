/*
 * Runs the reader's thread commands over the thread records held in ReaderState. ThreadMenu
 * re-sorts the records with SortThreads and stores the chosen order in thread_order. NextThread
 * and PreviousThread then walk the reader's position and compare ThreadGroup under that same
 * order, so a jump follows the last sort. BulkMark sets the marked flag on the messages that share
 * the current record's To, From or Subject group, or on every message. Both windows are drawn by a
 * lambda that is also handed to a ScreenLayer, which draws them again when the screen changes
 * size.
 */
#include "reading/threads.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "packet/indexes.h"
#include "packet/program.h"
#include "packet/qwk_header.h"
#include "reading/reader_state.h"
#include "ui/boxes.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/screen_layers.h"
#include "ui/sound.h"
#include "ui/window.h"

namespace {

// Opens a window in the standard window colours; false when it
// could not be opened, so the caller does not close a window of another.
bool OpenStandardWindow(Screen& screen, int left, int top, int right, int bottom, std::string_view title) {
  // OpenWindow gives a negative value when no window opened.
  return OpenWindow(screen, left, top, right, bottom, 0, title, kWindowText) >= 0;
}

// The console's attribute is set to the slot's colour before each write, so each piece of text
// carries its own slot's colour.
void WriteText(Program& program, int x, int y, ColourSlot slot, std::string_view text) {
  program.console.SetAttribute(program.Colour(slot));
  program.console.WriteAt(x, y, text);
}

// The end of the thread list reached: stay, blip and say so.
void RefuseThreadJump(Screen& screen, std::string_view note) {
  // Only the blip depends on the sound setting; the note and the pause of 500 come every time.
  if (screen.settings.SoundOn) PlaySound(screen, kSoundBlip);
  ShowStatus(screen, note);
  Pause(screen, 500);
}

}  // namespace

// Built on the first call and returned by reference after that. Its first entry is the box's
// title, and each line ends in "\r\n".
const std::vector<std::string>& ThreadMenuHelp() {
  static const std::vector<std::string> help = HelpWithGlobalKeys({
      " Threads Help ",
      " \r\n",
      "  <F5>   - Sort by Subject\r\n",
      "  <F6>   - Sort by Addressee (TO)\r\n",
      "  <F7>   - Sort by Sender (FROM)\r\n",
      "  <F8>   - Sort by Message Number\r\n",
      "  <F9>   - Sort by Reply Tree\r\n",
      "  <Esc>  - Cancel\r\n",
      "  <F1>   - This help\r\n",
  });
  return help;
}

void ThreadMenu(Program& program, ReaderState& state) {
  // Returns false when the window could not open, so its text is written only into an open window.
  const auto draw = [&program] {
    if (!OpenStandardWindow(program, 4, 11, 34, 19, " THREADS ")) return false;
    WriteText(program, 2, 2, kWindowText, "<F5> Sort by Subject");
    WriteText(program, 2, 3, kWindowText, "<F6> Sort by Addressee (TO)");
    WriteText(program, 2, 4, kWindowText, "<F7> Sort by Sender (FROM)");
    WriteText(program, 2, 5, kWindowText, "<F8> Sort by Message Number");
    WriteText(program, 2, 6, kWindowText, "<F9> Sort by Reply Tree");
    WriteText(program, 2, 7, kWindowTitle, "       <Esc> - Cancel");
    return true;
  };
  const bool opened = draw();
  // At a new size the window stands again where it stood, over the
  // message drawn anew.
  const ScreenLayer layer(program, Covers::kPart, draw, opened ? 1 : 0);
  // Esc leaves the records and thread_order as they were. F1 shows the help and the loop goes on
  // waiting. Any other key outside F5 to F9 is ignored.
  for (;;) {
    int key = ReadKey(program);
    if (key == key::kEsc) break;
    if (key == key::kF1) ShowHelpBox(program, ThreadMenuHelp());
    if (key >= key::kF5 && key <= key::kF9) {
      // F5 to F9 map to orders 0 to 4 by their distance from F5, so F6 gives 1, the To order in
      // the tests. The records are sorted before thread_order is set. The reader's position is not
      // moved, so it keeps the same index in the new order.
      int order = key - key::kF5;
      SortThreads(state.threads.records, order);
      state.thread_order = order;
      break;
    }
  }
  // Closed only when it was opened.
  if (opened) CloseWindow(program);
}

namespace {

// Walks from the current position in one direction (+1 or -1) while the
// group of the current order stays the same; at the end of the records
// without a group change the position stays and the jump is refused.
void JumpThread(Screen& screen, ReaderState& state, int step, const char* refusal) {
  const auto& records = state.threads.records;
  const int start = state.position;
  // The position must index a record, because the walk starts by reading the record at it.
  const int group = ThreadGroup(records[start], state.thread_order);
  // The walk stops at the last record in the step's direction: count - 1 going forward, 0 going
  // back.
  const int last = step > 0 ? state.count - 1 : 0;
  // With groups X at 0-1, Y at 2-3 and Z at 4 in subject order, next from 0 walks 0, 1, 2 and
  // stops on 2, the first of Y. Previous from 3 walks 3, 2, 1 and stops on 1, the last of X.
  while (state.position != last && ThreadGroup(records[state.position], state.thread_order) == group) {
    state.position += step;
  }
  // The walk can reach the end still inside the group: next from 4 stops at once on 4, in Z. In
  // that case the position goes back to where it started and the jump is refused. A different
  // group found on the end record itself is kept, as when next from 2 walks on to 4.
  if (ThreadGroup(records[state.position], state.thread_order) == group) {
    state.position = start;
    RefuseThreadJump(screen, refusal);
  }
}

}  // namespace

void NextThread(Screen& screen, ReaderState& state) { JumpThread(screen, state, +1, " Last Thread"); }

void PreviousThread(Screen& screen, ReaderState& state) { JumpThread(screen, state, -1, " First Thread"); }

// Built once, like the THREADS help, with its title first.
const std::vector<std::string>& BulkMarkHelp() {
  static const std::vector<std::string> help = HelpWithGlobalKeys({
      " Bulk Marking Help ",
      " \r\n",
      "  <F5>   - Mark all messages to this addressee\r\n",
      "  <F6>   - Mark all messages from this sender\r\n",
      "  <F7>   - Mark all messages with this subject\r\n",
      "  <F8>   - Mark all messages in this conference\r\n",
      "  <Esc>  - Cancel\r\n",
      "  <F1>   - This help\r\n",
  });
  return help;
}

void BulkMark(Program& program, ReaderState& state) {
  const ThreadTables& tables = state.threads;
  // A copy of the record at the position, taken before the window opens. The window's names and
  // the marking both use its three group numbers.
  const ThreadRecord current = tables.records[state.position];
  const auto draw = [&program, &tables, &current] {
    if (!OpenStandardWindow(program, 6, 13, 53, 21, " BULK MARKING ")) return false;
    WriteText(program, 2, 2, kWindowTitle, "<F5>");
    WriteText(program, 2, 3, kWindowTitle, "<F6>");
    WriteText(program, 2, 4, kWindowTitle, "<F7>");
    WriteText(program, 2, 5, kWindowTitle, "<F8>");
    WriteText(program, 2, 7, kWindowTitle, "<Esc> - Cancel");
    // Each name comes from its table by the current record's group number, and LeftAligned sets it
    // to the thread name width.
    WriteText(program, 7, 2, kWindowText, "All   TO " + LeftAligned(tables.to_names[current.to_group], kThreadNameWidth));
    WriteText(program, 7, 3, kWindowText,
              "All FROM " + LeftAligned(tables.from_names[current.from_group], kThreadNameWidth));
    WriteText(program, 7, 4, kWindowText,
              "All SUBJ " + LeftAligned(tables.subjects[current.subject_group], kThreadNameWidth));
    WriteText(program, 7, 5, kWindowText, "To Mark all messages in this conference");
    return true;
  };
  const bool opened = draw();
  int key = 0;
  {
    const ScreenLayer layer(program, Covers::kPart, draw, opened ? 1 : 0);
    for (;;) {
      key = ReadKey(program);
      // Only Esc and F5 to F8 leave the loop. F9 and every other key except F1 are ignored.
      if (key == key::kEsc || (key >= key::kF5 && key <= key::kF8)) break;
      if (key == key::kF1) ShowHelpBox(program, BulkMarkHelp());
    }
  }
  if (key != key::kEsc) {
    // Every record is checked, and F8 matches each one. A mark goes by the record's message_index,
    // not its position, and is OR-ed in so the message's other flag bits stay. The program's
    // marked count is not changed here.
    for (const ThreadRecord& record : tables.records) {
      bool same = key == key::kF8 || (key == key::kF5 && record.to_group == current.to_group) ||
                  (key == key::kF6 && record.from_group == current.from_group) ||
                  (key == key::kF7 && record.subject_group == current.subject_group);
      if (same) state.flags[record.message_index] |= kFlagMarked;
    }
  }
  if (opened) CloseWindow(program);
}
