// The message indexes: the door's NDX files (converted once from MBF block
// numbers to byte offsets), the read-flag files beside them, and the reply
// index rebuilt from the reply file. The packet loop scans the indexes and
// rebuilds the reply index for every packet; the message count screen drives
// the conversion; the reader and message entry use the file names.
//
// A record that cannot name a message header in MESSAGES.DAT (block 0 or 1,
// which hold nothing or the door's own banner, a negative block, a header
// that would lie beyond the end of the file or beyond a 32-bit offset, an
// offset inside a block) is dropped from the converted index with its flag
// byte, and the conference's message count shrinks with it; block numbers
// that are not whole are truncated.
//
// Whether a packet is opened for the first time is decided index by index
// from what each index holds: door-form records (an MBF exponent byte of
// 81h or more, that is a block number of 1 or more) are converted and
// clear the flags of an earlier copy; converted indexes keep their flags.
// Flag files that came inside the archive cannot switch the conversion
// off. A conference has no flag file (all unread) until something in it
// changes.
//
// The indexes are read and written wherever the work directory keeps them:
// held in memory since the unpacking (HeldIndexes), or on disk.
//
// Index files are found whatever their zero padding and case; a board that
// sent no index for a listed conference, or no PERSONAL.NDX, gets them
// built from a walk through MESSAGES.DAT (the headers' conference bytes,
// and the To field against the user's name).
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/status.h"
#include "packet/conference_record.h"

class Program;
struct ConferenceTables;

inline constexpr std::uint8_t kFlagRead = 0x01;
inline constexpr std::uint8_t kFlagMarked = 0x02;
inline constexpr std::uint8_t kFlagSaved = 0x04;
inline constexpr std::uint8_t kFlagReplied = 0x08;

// "PERSONAL.NDX", "REPLY.NDX" or "%03d.NDX" (and the same for ".RD" and
// ".THD") by conference slot.
std::string IndexFileName(const ConferenceTables& tables, int slot);
std::string FlagFileName(const ConferenceTables& tables, int slot);
std::string ThreadFileName(const ConferenceTables& tables, int slot);

// The smallest exponent byte of a door-form record: MBF 1.0 is 00 00 00 81h.
inline constexpr std::uint8_t kSmallestDoorExponent = 0x81;

// True for a record in the door's form (an MBF block number of magnitude
// 1 or more); converted offsets below 2 GB never look like one.
bool IsDoorFormRecord(const std::uint8_t* record);
// The byte offset of the message header a record names, in either form,
// or nothing when it names none in a message file of that size.
std::optional<std::uint32_t> RecordOffset(const std::uint8_t* record, std::uint64_t message_file_size);

// Message counts and bulletin flags from the files in the work directory;
// renames numbered indexes to the program's names, builds missing indexes
// from MESSAGES.DAT, and sets ShowCounts when an index still needs
// converting or no flag file exists at all. Returns the number of index
// files found in the directory. An index named "REPLY" (the name the reply
// index is written under) or "REPLIES" counts for the Replies slot.
int ScanIndexes(Program& program);
// The walk of a reply file: the converted index records (each its header's
// offset) of its replies, at most kMaxMessages; the walk stops at a header
// whose block count is below 1. Reads nothing but the stream.
std::string ReplyIndexRecords(std::istream& reply_file);
// Rebuilds REPLY.NDX and REPLY.RD from bbs_id + ".MSG" with that walk.
void ReplyIndexBuild(Program& program, const std::string& bbs_id);

// Creates, all unread, the flag file of every conference with messages that
// has none yet (the Replies slot's is its own): a conference's flag file is
// first written when something in it changes, and the packet keeps one for
// each conference when the place is saved in it. A file that cannot be
// created is skipped: a missing flag file reads as all unread.
void WriteMissingFlagFiles(const Program& program);
// The same files as names and bytes, written nowhere (for a packet that
// takes them straight from memory).
std::vector<std::pair<std::string, std::string>> MissingFlagFiles(const Program& program);

// The conversion of the door's indexes, driven conference by conference by
// the message count screen.
class IndexConversion {
 public:
  explicit IndexConversion(Program& program);
  // Opens MESSAGES.DAT and reads the personal records; Missing naming
  // MESSAGES.DAT when it cannot be opened (nothing can be converted then).
  Status Prepare();
  // Converts conference n's index (keeps the flags of an index converted
  // before; a conference without a flag file gets none); Missing naming the
  // index when it cannot be read or rewritten.
  Status ConvertConference(int conference);
  // Converts the personal records, writes PERSONAL.NDX and, when there is
  // none, PERSONAL.RD (its presence marks the count screen as gone through);
  // after each record kept calls progress(number kept so far).
  void ConvertPersonal(const std::function<void(int)>& progress);
  // The personal records read by Prepare.
  int PersonalCount() const;

 private:
  // Converts every record in place, dropping those that name no header;
  // calls progress (when given) with the number kept after each record
  // kept. Returns, by place, 1 for each record kept and 0 for each dropped.
  std::vector<std::uint8_t> ConvertRecords(std::vector<std::uint8_t>& records,
                                           const std::function<void(int)>& progress) const;
  // Converts one index (at path; written anew under the slot's name when
  // path is empty), sets the slot's count and writes or trims its flag
  // file. False when the index could not be written.
  bool ConvertIndex(int slot, const std::string& path, std::vector<std::uint8_t>& records,
                    const std::function<void(int)>& progress);
  // The name on disk of a file of the work directory as it was when the
  // conversion was prepared, matched without regard to case; empty when
  // there was none. One look at the directory serves every conference.
  std::string ExistingName(const std::string& name) const;
  // The name to write a file under: the existing one, else the given one.
  std::string NameToWrite(const std::string& name) const;

  Program& program_;
  std::map<std::string, std::string> directory_;  // upper-cased name -> name on disk
  std::vector<std::uint8_t> personal_;
  std::uint64_t message_file_size_ = 0;
};
