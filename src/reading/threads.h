// Threads: the reader walks a conference in a thread order rather than in
// file order. BuildThreads reads every header of a conference once, gives
// each distinct To name, From name and subject a group number in order of
// first appearance (letter case ignored), sorts the messages and writes the
// conference's thread file, which the reader loads. The reader's commands
// that work on the groups live here too: the THREADS menu (T), previous
// and next thread (Ctrl-PgUp, Ctrl-PgDn) and bulk marking (B). Called by
// the reader (and by message entry, which writes the same file format).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Program;
struct ReaderState;

// Thread orders; each is also the group field that makes a thread in it.
inline constexpr int kOrderSubject = 0;
inline constexpr int kOrderTo = 1;
inline constexpr int kOrderFrom = 2;
inline constexpr int kOrderNumber = 3;

inline constexpr int kThreadNameWidth = 25;
inline constexpr int kMessageNumberWidth = 7;

struct ThreadRecord {
  std::int16_t to_group = 0;
  std::int16_t from_group = 0;
  std::int16_t subject_group = 0;
  std::int16_t message_index = 0;  // the message's place in the index file
  bool operator==(const ThreadRecord&) const = default;
};

struct ThreadTables {
  std::vector<std::string> to_names;    // 25 bytes each, blank padded
  std::vector<std::string> from_names;
  std::vector<std::string> subjects;
  std::vector<ThreadRecord> records;    // the reading order
  std::vector<std::string> numbers;     // 7 bytes each, by message index
  bool operator==(const ThreadTables&) const = default;
};

// The group of a 25-byte name: the first entry equal to it over 25
// characters ignoring case, or a new entry appended to the list.
int FindOrAddName(std::string_view name, std::vector<std::string>& list);

// Comparators of the four orders: negative, zero or positive.
int CompareBySubject(const ThreadRecord& a, const ThreadRecord& b);
int CompareByAddressee(const ThreadRecord& a, const ThreadRecord& b);
int CompareBySender(const ThreadRecord& a, const ThreadRecord& b);
int CompareByNumber(const ThreadRecord& a, const ThreadRecord& b);
void SortThreads(std::vector<ThreadRecord>& records, int order);
// The field that defines a thread in an order.
int ThreadGroup(const ThreadRecord& record, int order);

// The thread file's bytes (counts little-endian, no padding), and the
// tables read back from them for a conference of `count` messages: false
// for a file that is short, too long, or names a group or message that
// does not exist.
std::string SerializeThreads(const ThreadTables& tables);
bool ParseThreads(std::string_view bytes, int count, ThreadTables& tables);
bool LoadThreadFile(const std::string& path, int count, ThreadTables& tables);

// Shows "Reading thread", reads every header of the slot's conference
// through its index, writes the thread file (subject order; message-number
// order for the Replies conference) and returns the sorted tables, so the
// reader keeps them when the file cannot be written or read back. Index
// entries that point past the end of the message file read as blank
// headers. A message file that cannot be opened ends the run at once.
ThreadTables BuildThreads(Program& program, int slot, const std::string& bbs_id);

// Reader commands; each leaves the reader's last command alone.
void ThreadMenu(Program& program, ReaderState& state);
void NextThread(Program& program, ReaderState& state);
void PreviousThread(Program& program, ReaderState& state);
void BulkMark(Program& program, ReaderState& state);
