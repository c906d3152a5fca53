/*
 * Turns thread tables into the thread file's bytes and back, and gives names their group numbers
 * for the builder. GroupIndex and FindOrAddName number each distinct 25-character name in order of
 * first appearance with letter case folded. SortThreads orders records by one group field, with
 * the message index breaking ties, and AttachReplyTree copies each message's rank and root from
 * the reply tree into its record. SerializeThreads writes three name lists, the records, the
 * message numbers and the tree section; ParseThreads reads them back in that order through a
 * bounds-checked ByteReader, into a local table, so the caller's tables change only when every
 * check passes.
 */
#include "packet/thread_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>

#include "packet/conference_record.h"
#include "platform/byte_order.h"
#include "platform/dos_files.h"

namespace {

// Each message adds at most one name to each list, so no list can hold more names than a
// conference has messages.
constexpr std::size_t kMaxNames = kMaxMessages;

// ASCII only and independent of the locale: bytes other than 'a' to 'z' are compared as they are.
char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Both views must be at least kThreadNameWidth long; callers pass fields made by Padded.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  for (int i = 0; i < kThreadNameWidth; ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

// FNV-1a over the first 25 characters, letter case folded.
std::size_t FoldedHash(std::string_view field) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (int i = 0; i < kThreadNameWidth; ++i) {
    hash = (hash ^ static_cast<unsigned char>(FoldCase(field[i]))) * 1099511628211ULL;
  }
  // The high half is folded into the low half because SlotFor keeps only the low bits through its
  // mask.
  return static_cast<std::size_t>(hash ^ (hash >> 32));
}

// It must be a power of two, since SlotFor masks with the size minus one, and Rehash only ever
// doubles it.
constexpr std::size_t kFirstSlotCount = 64;

// Cuts the text to `width` and fills it with blanks, so "ab" at width 4 gives "ab  ".
std::string Padded(std::string_view text, std::size_t width) {
  std::string padded(text.substr(0, width));
  padded.resize(width, ' ');
  return padded;
}

// Little-endian writer and bounds-checked reader of the thread file.
void PutWord(std::string& out, int value) { AppendLittleEndian16(out, static_cast<std::uint16_t>(value)); }

class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
  bool Word(int& value) {
    // at_ only advances after this check, so the subtraction cannot wrap.
    if (bytes_.size() - at_ < 2) return false;
    // Read as signed, so a value above 32767 comes back negative and fails the range checks that
    // follow.
    value = static_cast<std::int16_t>(LittleEndian16(bytes_.data() + at_));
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
  std::string_view Rest() const { return bytes_.substr(at_); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// A negative or oversized count is refused before the resize, so a damaged word cannot ask for a
// huge allocation.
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

// The message index is checked against the caller's count; the numbers list is read later and must
// match that same count.
bool RecordIsValid(const ThreadRecord& record, const ThreadTables& tables, int count) {
  return InRange(record.to_group, tables.to_names.size()) && InRange(record.from_group, tables.from_names.size()) &&
         InRange(record.subject_group, tables.subjects.size()) &&
         InRange(record.message_index, static_cast<std::size_t>(count));
}

// The int16 fields are promoted to int, so this subtraction cannot overflow.
int Difference(int a, int b) { return a - b; }

}  // namespace

// The list may already hold names; Rehash indexes them at once.
GroupIndex::GroupIndex(std::vector<std::string>& list) : list_(list) { Rehash(kFirstSlotCount); }

int GroupIndex::FindOrAdd(std::string_view name) {
  std::string field = Padded(name, kThreadNameWidth);
  // Growing before the lookup keeps at most half the slots used, so probing always finds an empty
  // one. With 64 slots: 31 names gives (31 + 1) * 2 = 64, not above 64, so no growth; 32 names
  // gives 66, so the table grows to 128.
  if ((list_.size() + 1) * 2 > slots_.size()) Rehash(slots_.size() * 2);
  // The reference is taken after any Rehash, because the assign in Rehash would leave an earlier
  // reference dangling; pushing to list_ does not touch slots_.
  std::int32_t& slot = SlotFor(field);
  // An empty slot means a new name: it is appended and the slot stores the list's new size, which
  // is its group plus one.
  if (slot == 0) {
    list_.push_back(std::move(field));
    slot = static_cast<std::int32_t>(list_.size());
  }
  return slot - 1;
}

std::int32_t& GroupIndex::SlotFor(std::string_view field) {
  // Linear probing; it ends because at least one slot is always empty.
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = FoldedHash(field) & mask;
  while (slots_[at] != 0 && !EqualIgnoringCase(list_[static_cast<std::size_t>(slots_[at] - 1)], field)) {
    at = (at + 1) & mask;
  }
  return slots_[at];
}

void GroupIndex::Rehash(std::size_t slot_count) {
  while (list_.size() * 2 >= slot_count) slot_count *= 2;
  slots_.assign(slot_count, 0);
  for (std::size_t group = 0; group < list_.size(); ++group) {
    std::int32_t& slot = SlotFor(list_[group]);
    // A name equal to an earlier one, ignoring case, keeps the earlier group.
    if (slot == 0) slot = static_cast<std::int32_t>(group + 1);
  }
}

// A linear search; for the same names in the same order it gives the same groups as GroupIndex.
int FindOrAddName(std::string_view name, std::vector<std::string>& list) {
  std::string field = Padded(name, kThreadNameWidth);
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (EqualIgnoringCase(list[i], field)) return static_cast<int>(i);
  }
  list.push_back(std::move(field));
  return static_cast<int>(list.size()) - 1;
}

int CompareBySubject(const ThreadRecord& a, const ThreadRecord& b) {
  // Ties fall to the message index, so equal groups keep index order even though std::sort is not
  // stable.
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

int CompareByReplyTree(const ThreadRecord& a, const ThreadRecord& b) {
  if (a.tree_rank != b.tree_rank) return Difference(a.tree_rank, b.tree_rank);
  return Difference(a.message_index, b.message_index);
}

void SortThreads(std::vector<ThreadRecord>& records, int order) {
  // kOrderNumber and any value not matched below sort by message index.
  int (*compare)(const ThreadRecord&, const ThreadRecord&) = CompareByNumber;
  if (order == kOrderSubject) compare = CompareBySubject;
  if (order == kOrderTo) compare = CompareByAddressee;
  if (order == kOrderFrom) compare = CompareBySender;
  if (order == kOrderReplyTree) compare = CompareByReplyTree;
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
    case kOrderReplyTree:
      return record.tree_root;
    // kOrderNumber and any unknown order group by message index.
    default:
      return record.message_index;
  }
}

// Records are written as four 16-bit words each; tree_rank and tree_root are not written, since
// they come back from the tree section.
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
  return out + SerializeReplyTree(tables.tree);
}

// A message beyond the tree's size becomes its own rank and root, so an empty tree makes the
// reply-tree order equal to number order.
void AttachReplyTree(ThreadTables& tables, ReplyTree tree) {
  tables.tree = std::move(tree);
  for (ThreadRecord& record : tables.records) {
    const std::size_t index = static_cast<std::size_t>(record.message_index);
    const bool known = index < tables.tree.size();
    record.tree_rank = static_cast<std::int16_t>(known ? tables.tree[index].rank : record.message_index);
    record.tree_root = static_cast<std::int16_t>(known ? tables.tree[index].root : record.message_index);
  }
}

bool ParseThreads(std::string_view bytes, int count, ThreadTables& tables) {
  // Refused before the resize, so a bad count cannot ask for a huge allocation.
  if (count < 0 || count > kMaxMessages) return false;
  ThreadTables parsed;
  ByteReader reader(bytes);
  if (!ReadNames(reader, kThreadNameWidth, kMaxNames, parsed.to_names) ||
      !ReadNames(reader, kThreadNameWidth, kMaxNames, parsed.from_names) ||
      !ReadNames(reader, kThreadNameWidth, kMaxNames, parsed.subjects)) {
    return false;
  }
  // The file does not store how many records it holds; the caller's count sets it.
  parsed.records.resize(static_cast<std::size_t>(count));
  for (ThreadRecord& record : parsed.records) {
    int to = 0, from = 0, subject = 0, index = 0;
    if (!reader.Word(to) || !reader.Word(from) || !reader.Word(subject) || !reader.Word(index)) return false;
    record = ThreadRecord{static_cast<std::int16_t>(to), static_cast<std::int16_t>(from),
                          static_cast<std::int16_t>(subject), static_cast<std::int16_t>(index)};
    if (!RecordIsValid(record, parsed, count)) return false;
  }
  if (!ReadNames(reader, kMessageNumberWidth, kMaxNames, parsed.numbers)) return false;
  // One message number is required for each message.
  if (static_cast<int>(parsed.numbers.size()) != count) return false;
  ReplyTree tree;
  // All remaining bytes go to the tree section.
  if (!ParseReplyTree(reader.Rest(), count, tree)) return false;
  AttachReplyTree(parsed, std::move(tree));
  tables = std::move(parsed);
  return true;
}

bool LoadThreadFile(const std::string& path, int count, ThreadTables& tables) {
  std::error_code error;
  // A missing path or one that is not a regular file gives false without any read.
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::string bytes;
  return ReadWholeFile(path, bytes).ok() && ParseThreads(bytes, count, tables);
}
