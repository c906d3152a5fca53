// The thread file of a conference (".THD" in the work directory): the
// distinct To names, From names and subjects, the reading order as records
// of group numbers, and the message numbers. Its types, the orders and
// their comparators, and the file's bytes both ways; a damaged file is
// refused, never trusted. Pure: no run state, nothing drawn. Called by the
// thread builder, the reader's state and message entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "packet/reply_tree.h"

// Thread orders; each is also the group field that makes a thread in it.
inline constexpr int kOrderSubject = 0;
inline constexpr int kOrderTo = 1;
inline constexpr int kOrderFrom = 2;
inline constexpr int kOrderNumber = 3;
// Each conversation parent before children; a thread is a conversation.
inline constexpr int kOrderReplyTree = 4;

inline constexpr int kThreadNameWidth = 25;
inline constexpr int kMessageNumberWidth = 7;

struct ThreadRecord {
  std::int16_t to_group = 0;
  std::int16_t from_group = 0;
  std::int16_t subject_group = 0;
  std::int16_t message_index = 0;  // the message's place in the index file
  // Its place in the reply tree and its conversation's first message (kept
  // in the thread file's tree section, not in the record).
  std::int16_t tree_rank = 0;
  std::int16_t tree_root = 0;
  bool operator==(const ThreadRecord&) const = default;
};

struct ThreadTables {
  std::vector<std::string> to_names;    // 25 bytes each, blank padded
  std::vector<std::string> from_names;
  std::vector<std::string> subjects;
  std::vector<ThreadRecord> records;    // the reading order
  std::vector<std::string> numbers;     // 7 bytes each, by message index
  ReplyTree tree;                       // by message index; empty when not known
  bool operator==(const ThreadTables&) const = default;
};

// The group of a 25-byte name: the first entry equal to it over 25
// characters ignoring case, or a new entry appended to the list.
int FindOrAddName(std::string_view name, std::vector<std::string>& list);

// FindOrAddName's result, found by hashing: the first entry equal to the
// name over 25 characters with letter case ignored keeps its group. For
// conferences of thousands of messages. The table holds only group
// numbers; the names stay in the list alone.
class GroupIndex {
 public:
  explicit GroupIndex(std::vector<std::string>& list);
  int FindOrAdd(std::string_view name);

 private:
  // The slot of a 25-byte name: its group's, or the empty one where it goes.
  std::int32_t& SlotFor(std::string_view field);
  void Rehash(std::size_t slot_count);

  std::vector<std::string>& list_;
  // Open addressing by the hash of the case-folded name: each slot holds a
  // group number plus one, 0 when empty; at most half of them are used.
  std::vector<std::int32_t> slots_;
};

// Comparators of the four orders: negative, zero or positive.
int CompareBySubject(const ThreadRecord& a, const ThreadRecord& b);
int CompareByAddressee(const ThreadRecord& a, const ThreadRecord& b);
int CompareBySender(const ThreadRecord& a, const ThreadRecord& b);
int CompareByNumber(const ThreadRecord& a, const ThreadRecord& b);
void SortThreads(std::vector<ThreadRecord>& records, int order);
// The field that defines a thread in an order.
int ThreadGroup(const ThreadRecord& record, int order);

// Takes the reply tree into the tables: each record's rank and
// conversation (without a tree, each message is its own conversation in
// message-number order).
void AttachReplyTree(ThreadTables& tables, ReplyTree tree);

// The thread file's bytes (counts little-endian, no padding; the reply
// tree's section at the end), and the tables read back from them for a
// conference of `count` messages: false for a file that is short, too
// long, names a group or message that does not exist, or lacks the tree
// section (a file of an older version, which is then built again).
std::string SerializeThreads(const ThreadTables& tables);
bool ParseThreads(std::string_view bytes, int count, ThreadTables& tables);
bool LoadThreadFile(const std::string& path, int count, ThreadTables& tables);
