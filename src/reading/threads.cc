#include "reading/threads.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/program.h"
#include "packet/block_window.h"
#include "packet/indexes.h"
#include "packet/qwk_header.h"
#include "platform/dos_files.h"
#include "platform/file_writes.h"
#include "reading/conference_links.h"
#include "reading/reader_state.h"
#include "ui/boxes.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/sound.h"
#include "ui/window.h"

namespace {

// Opens a window in the standard window colours; false when it
// could not be opened, so the caller does not close a window of another.
bool OpenStandardWindow(Program& program, int left, int top, int right, int bottom, std::string_view title) {
  return OpenWindow(program, left, top, right, bottom, 0, title, kWindowText) >= 0;
}

void WriteText(Program& program, int x, int y, ColourSlot slot, std::string_view text) {
  program.console.SetAttribute(program.Colour(slot));
  program.console.WriteAt(x, y, text);
}

// The end of the thread list reached: stay, blip and say so.
void RefuseThreadJump(Program& program, std::string_view note) {
  if (program.config.SoundOn) PlaySound(program, kSoundBlip);
  ShowStatus(program, note);
  Pause(program, 500);
}

}  // namespace

ThreadTables BuildThreads(Program& program, int slot, const std::string& bbs_id) {
  ShowStatus(program, "Reading thread");
  std::fstream file;
  // The headers are read a window of the file at a time (BlockWindow): the
  // stream's own buffer would only be copied through.
  file.rdbuf()->pubsetbuf(nullptr, 0);
  if (!OpenMessageFile(program, slot, bbs_id, file)) EndForUnopenableMessageFile(program, slot, bbs_id, "\n");

  int count = ReaderMessageCount(program, slot);
  std::vector<std::uint32_t> offsets;
  LoadIndexOffsets(IndexFileName(program, slot), count, offsets);

  ThreadTables tables;
  // Thousands of messages in a conference: the groups are found through a
  // table keyed by the folded name instead of a walk through every list.
  GroupIndex to_groups(tables.to_names), from_groups(tables.from_names), subject_groups(tables.subjects);
  tables.records.reserve(static_cast<std::size_t>(count));
  tables.numbers.reserve(static_cast<std::size_t>(count));
  MessageHeader header;
  BlockWindow window(file);
  for (int i = 0; i < count; ++i) {
    // A header cut short by the end of the file is blank-filled.
    header.fill(' ');
    window.ReadUpTo(offsets[i], header.data(), header.size());
    auto field = [&header](int offset, int width) {
      return std::string_view(reinterpret_cast<const char*>(header.data()) + offset, static_cast<std::size_t>(width));
    };
    ThreadRecord record;
    record.to_group = static_cast<std::int16_t>(to_groups.FindOrAdd(field(qwk::kTo, kThreadNameWidth)));
    record.from_group = static_cast<std::int16_t>(from_groups.FindOrAdd(field(qwk::kFrom, kThreadNameWidth)));
    record.subject_group = static_cast<std::int16_t>(subject_groups.FindOrAdd(field(qwk::kSubject, kThreadNameWidth)));
    record.message_index = static_cast<std::int16_t>(i);
    tables.records.push_back(record);
    tables.numbers.emplace_back(field(qwk::kNumber, kMessageNumberWidth));
  }
  AttachReplyTree(tables, BuildReplyTree(ReadConferenceLinks(program, slot, bbs_id, offsets)));
  SortThreads(tables.records, slot == program.RepliesConference ? kOrderNumber : kOrderSubject);

  // The file is a scratch copy for this reader run (deleted when the reader
  // ends), so it is written in place rather than atomically.
  WriteWholeFile(ThreadFileName(program, slot), SerializeThreads(tables));
  return tables;
}

void ThreadMenu(Program& program, ReaderState& state) {
  bool opened = OpenStandardWindow(program, 4, 11, 34, 19, " THREADS ");
  WriteText(program, 2, 2, kWindowText, "<F5> Sort by Subject");
  WriteText(program, 2, 3, kWindowText, "<F6> Sort by Addressee (TO)");
  WriteText(program, 2, 4, kWindowText, "<F7> Sort by Sender (FROM)");
  WriteText(program, 2, 5, kWindowText, "<F8> Sort by Message Number");
  WriteText(program, 2, 6, kWindowText, "<F9> Sort by Reply Tree");
  WriteText(program, 2, 7, kWindowTitle, "       <Esc> - Cancel");
  for (;;) {
    int key = ReadKey(program);
    if (key == key::kEsc) break;
    if (key >= key::kF5 && key <= key::kF9) {
      int order = key - key::kF5;
      SortThreads(state.threads.records, order);
      state.thread_order = order;
      break;
    }
  }
  if (opened) CloseWindow(program);
}

namespace {

// Walks from the current position in one direction (+1 or -1) while the
// group of the current order stays the same; at the end of the records
// without a group change the position stays and the jump is refused.
void JumpThread(Program& program, ReaderState& state, int step, const char* refusal) {
  const auto& records = state.threads.records;
  const int start = state.position;
  const int group = ThreadGroup(records[start], state.thread_order);
  const int last = step > 0 ? state.count - 1 : 0;
  while (state.position != last && ThreadGroup(records[state.position], state.thread_order) == group) {
    state.position += step;
  }
  if (ThreadGroup(records[state.position], state.thread_order) == group) {
    state.position = start;
    RefuseThreadJump(program, refusal);
  }
}

}  // namespace

void NextThread(Program& program, ReaderState& state) { JumpThread(program, state, +1, " Last Thread"); }

void PreviousThread(Program& program, ReaderState& state) { JumpThread(program, state, -1, " First Thread"); }

void BulkMark(Program& program, ReaderState& state) {
  const ThreadTables& tables = state.threads;
  const ThreadRecord current = tables.records[state.position];
  bool opened = OpenStandardWindow(program, 6, 13, 53, 21, " BULK MARKING ");
  WriteText(program, 2, 2, kWindowTitle, "<F5>");
  WriteText(program, 2, 3, kWindowTitle, "<F6>");
  WriteText(program, 2, 4, kWindowTitle, "<F7>");
  WriteText(program, 2, 5, kWindowTitle, "<F8>");
  WriteText(program, 2, 7, kWindowTitle, "<Esc> - Cancel");
  WriteText(program, 7, 2, kWindowText, "All   TO " + LeftAligned(tables.to_names[current.to_group], kThreadNameWidth));
  WriteText(program, 7, 3, kWindowText,
            "All FROM " + LeftAligned(tables.from_names[current.from_group], kThreadNameWidth));
  WriteText(program, 7, 4, kWindowText,
            "All SUBJ " + LeftAligned(tables.subjects[current.subject_group], kThreadNameWidth));
  WriteText(program, 7, 5, kWindowText, "To Mark all messages in this conference");

  int key = 0;
  do {
    key = ReadKey(program);
  } while (key != key::kEsc && !(key >= key::kF5 && key <= key::kF8));
  if (key != key::kEsc) {
    for (const ThreadRecord& record : tables.records) {
      bool same = key == key::kF8 || (key == key::kF5 && record.to_group == current.to_group) ||
                  (key == key::kF6 && record.from_group == current.from_group) ||
                  (key == key::kF7 && record.subject_group == current.subject_group);
      if (same) state.flags[record.message_index] |= kFlagMarked;
    }
  }
  if (opened) CloseWindow(program);
}
