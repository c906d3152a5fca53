#include "reading/threads.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "core/program.h"
#include "packet/indexes.h"
#include "packet/qwk_header.h"
#include "platform/dos_files.h"
#include "platform/file_writes.h"
#include "reading/reader_state.h"
#include "ui/boxes.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/sound.h"
#include "ui/window.h"

namespace {

constexpr std::size_t kMaxNames = kMaxMessages;

char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  for (int i = 0; i < kThreadNameWidth; ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

std::string Padded(std::string_view text, std::size_t width) {
  std::string padded(text.substr(0, width));
  padded.resize(width, ' ');
  return padded;
}

// Little-endian writer and bounds-checked reader of the thread file.
void PutWord(std::string& out, int value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
  bool Word(int& value) {
    if (bytes_.size() - at_ < 2) return false;
    value = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes_[at_]) |
                                      static_cast<std::uint8_t>(bytes_[at_ + 1]) << 8);
    at_ += 2;
    return true;
  }
  bool Text(std::size_t width, std::string& text) {
    if (bytes_.size() - at_ < width) return false;
    text.assign(bytes_.substr(at_, width));
    at_ += width;
    return true;
  }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

bool ReadNames(ByteReader& reader, std::size_t width, std::size_t limit, std::vector<std::string>& names) {
  int count = 0;
  if (!reader.Word(count) || count < 0 || static_cast<std::size_t>(count) > limit) return false;
  names.resize(static_cast<std::size_t>(count));
  for (std::string& name : names) {
    if (!reader.Text(width, name)) return false;
  }
  return true;
}

bool InRange(int value, std::size_t size) { return value >= 0 && static_cast<std::size_t>(value) < size; }

bool RecordIsValid(const ThreadRecord& record, const ThreadTables& tables, int count) {
  return InRange(record.to_group, tables.to_names.size()) && InRange(record.from_group, tables.from_names.size()) &&
         InRange(record.subject_group, tables.subjects.size()) &&
         InRange(record.message_index, static_cast<std::size_t>(count));
}

int Difference(int a, int b) { return a - b; }

// Opens a window in the standard colours (slots 20 to 22); false when it
// could not be opened, so the caller does not close a window of another.
bool OpenStandardWindow(Program& program, int left, int top, int right, int bottom, std::string_view title) {
  return OpenWindow(program, left, top, right, bottom, 0, title, program.Colour(20), program.Colour(21),
                    program.Colour(22)) >= 0;
}

void WriteText(Program& program, int x, int y, int slot, std::string_view text) {
  program.console.SetAttribute(program.Colour(slot));
  program.console.WriteAt(x, y, text);
}

// The end of the thread list reached: stay, blip and say so.
void RefuseThreadJump(Program& program, std::string_view note) {
  if (program.config.SoundOn) PlaySound(program, kSoundBlip);
  ShowStatus(program, note);
  Pause(program, 500);
}

// FindOrAddName's result, found by hashing: the first entry equal to the
// name over 25 characters with letter case ignored keeps its group.
class GroupIndex {
 public:
  explicit GroupIndex(std::vector<std::string>& list) : list_(list) {}
  int FindOrAdd(std::string_view name) {
    std::string field = Padded(name, kThreadNameWidth);
    std::string key = field;
    for (char& c : key) c = FoldCase(c);
    auto [at, added] = groups_.try_emplace(std::move(key), static_cast<int>(list_.size()));
    if (added) list_.push_back(std::move(field));
    return at->second;
  }

 private:
  std::vector<std::string>& list_;
  std::unordered_map<std::string, int> groups_;
};

}  // namespace

int FindOrAddName(std::string_view name, std::vector<std::string>& list) {
  std::string field = Padded(name, kThreadNameWidth);
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (EqualIgnoringCase(list[i], field)) return static_cast<int>(i);
  }
  list.push_back(std::move(field));
  return static_cast<int>(list.size()) - 1;
}

int CompareBySubject(const ThreadRecord& a, const ThreadRecord& b) {
  if (a.subject_group != b.subject_group) return Difference(a.subject_group, b.subject_group);
  return Difference(a.message_index, b.message_index);
}

int CompareByAddressee(const ThreadRecord& a, const ThreadRecord& b) {
  if (a.to_group != b.to_group) return Difference(a.to_group, b.to_group);
  return Difference(a.message_index, b.message_index);
}

int CompareBySender(const ThreadRecord& a, const ThreadRecord& b) {
  if (a.from_group != b.from_group) return Difference(a.from_group, b.from_group);
  return Difference(a.message_index, b.message_index);
}

int CompareByNumber(const ThreadRecord& a, const ThreadRecord& b) {
  return Difference(a.message_index, b.message_index);
}

void SortThreads(std::vector<ThreadRecord>& records, int order) {
  int (*compare)(const ThreadRecord&, const ThreadRecord&) = CompareByNumber;
  if (order == kOrderSubject) compare = CompareBySubject;
  if (order == kOrderTo) compare = CompareByAddressee;
  if (order == kOrderFrom) compare = CompareBySender;
  std::sort(records.begin(), records.end(),
            [compare](const ThreadRecord& a, const ThreadRecord& b) { return compare(a, b) < 0; });
}

int ThreadGroup(const ThreadRecord& record, int order) {
  switch (order) {
    case kOrderSubject:
      return record.subject_group;
    case kOrderTo:
      return record.to_group;
    case kOrderFrom:
      return record.from_group;
    default:
      return record.message_index;
  }
}

std::string SerializeThreads(const ThreadTables& tables) {
  std::string out;
  for (const auto* names : {&tables.to_names, &tables.from_names, &tables.subjects}) {
    PutWord(out, static_cast<int>(names->size()));
    for (const std::string& name : *names) out += Padded(name, kThreadNameWidth);
  }
  for (const ThreadRecord& record : tables.records) {
    PutWord(out, record.to_group);
    PutWord(out, record.from_group);
    PutWord(out, record.subject_group);
    PutWord(out, record.message_index);
  }
  PutWord(out, static_cast<int>(tables.numbers.size()));
  for (const std::string& number : tables.numbers) out += Padded(number, kMessageNumberWidth);
  return out;
}

bool ParseThreads(std::string_view bytes, int count, ThreadTables& tables) {
  if (count < 0 || count > kMaxMessages) return false;
  ThreadTables parsed;
  ByteReader reader(bytes);
  if (!ReadNames(reader, kThreadNameWidth, kMaxNames, parsed.to_names) ||
      !ReadNames(reader, kThreadNameWidth, kMaxNames, parsed.from_names) ||
      !ReadNames(reader, kThreadNameWidth, kMaxNames, parsed.subjects)) {
    return false;
  }
  parsed.records.resize(static_cast<std::size_t>(count));
  for (ThreadRecord& record : parsed.records) {
    int to = 0, from = 0, subject = 0, index = 0;
    if (!reader.Word(to) || !reader.Word(from) || !reader.Word(subject) || !reader.Word(index)) return false;
    record = ThreadRecord{static_cast<std::int16_t>(to), static_cast<std::int16_t>(from),
                          static_cast<std::int16_t>(subject), static_cast<std::int16_t>(index)};
    if (!RecordIsValid(record, parsed, count)) return false;
  }
  if (!ReadNames(reader, kMessageNumberWidth, kMaxNames, parsed.numbers)) return false;
  if (static_cast<int>(parsed.numbers.size()) != count || !reader.AtEnd()) return false;
  tables = std::move(parsed);
  return true;
}

bool LoadThreadFile(const std::string& path, int count, ThreadTables& tables) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::string bytes;
  return ReadWholeFile(path, bytes) && ParseThreads(bytes, count, tables);
}

ThreadTables BuildThreads(Program& program, int slot, const std::string& bbs_id) {
  ShowStatus(program, "Reading thread");
  std::fstream file;
  // Every header is one seek and 128 bytes: a stream buffer would refill a
  // whole buffer after each seek, which costs more than the headers in a
  // conference of thousands.
  file.rdbuf()->pubsetbuf(nullptr, 0);
  OpenMessageFile(program, slot, bbs_id, file, "\n");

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
  for (int i = 0; i < count; ++i) {
    if (!ReadHeaderAt(file, offsets[i], header)) header.fill(' ');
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
  SortThreads(tables.records, slot == program.RepliesConference ? kOrderNumber : kOrderSubject);

  // The file is a scratch copy for this reader run (deleted when the reader
  // ends), so it is written in place rather than atomically.
  WriteWholeFile(ThreadFileName(program, slot), SerializeThreads(tables));
  return tables;
}

void ThreadMenu(Program& program, ReaderState& state) {
  bool opened = OpenStandardWindow(program, 4, 11, 34, 19, " THREADS ");
  WriteText(program, 2, 2, 20, "<F5> Sort by Subject");
  WriteText(program, 2, 3, 20, "<F6> Sort by Addressee (TO)");
  WriteText(program, 2, 4, 20, "<F7> Sort by Sender (FROM)");
  WriteText(program, 2, 5, 20, "<F8> Sort by Message Number");
  WriteText(program, 2, 7, 22, "       <Esc> - Cancel");
  for (;;) {
    int key = ReadKey(program);
    if (key == key::kEsc) break;
    if (key >= key::kF5 && key <= key::kF8) {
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
  WriteText(program, 2, 2, 22, "<F5>");
  WriteText(program, 2, 3, 22, "<F6>");
  WriteText(program, 2, 4, 22, "<F7>");
  WriteText(program, 2, 5, 22, "<F8>");
  WriteText(program, 2, 7, 22, "<Esc> - Cancel");
  WriteText(program, 7, 2, 20, "All   TO " + LeftAligned(tables.to_names[current.to_group], kThreadNameWidth));
  WriteText(program, 7, 3, 20, "All FROM " + LeftAligned(tables.from_names[current.from_group], kThreadNameWidth));
  WriteText(program, 7, 4, 20, "All SUBJ " + LeftAligned(tables.subjects[current.subject_group], kThreadNameWidth));
  WriteText(program, 7, 5, 20, "To Mark all messages in this conference");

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
