// The open packet's message indexes (its NDX files) kept in memory from
// the unpacking instead of being written to the work directory: a packet
// of hundreds of conferences would otherwise create, read back and rewrite
// hundreds of small files before its first message shows. The index scan
// and the conversion read and replace them here; a conference's index goes
// to disk when a reader opens the conference, and all of them do before
// the work directory is used as a whole (a search, saving marked messages,
// the place packed into the mail packet). Indexes an external archiver
// unpacked are on disk from the start and are read from there.
//
// Only the indexes of numbered conferences and PERSONAL.NDX are held (the
// reply index is the reader's own), all of them together within a bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "packet/conference_record.h"

class HeldIndexes {
 public:
  // What a packet's held indexes may take together; an index that would
  // pass it is written to disk as it comes.
  static constexpr std::uint64_t kMostBytes = std::uint64_t{32} << 20;
  // The largest index held: the records of the most messages a conference
  // holds. A larger one (more than any conference can use) stays on disk,
  // where only what is counted of it is ever read.
  static constexpr std::uint64_t kLargestIndex = std::uint64_t{kMaxMessages} * kIndexRecordSize;

  // True for a file of the packet that is held when it fits: an NDX file
  // named by a conference number or PERSONAL.
  static bool IsHeldKind(const std::string& name);
  // True when `size` more bytes still fit.
  bool Fits(std::uint64_t size) const { return size <= kMostBytes - bytes_; }
  // True when an unpacked file of that name and size is held, beside
  // `taken` bytes the same unpacking holds already.
  bool Takes(const std::string& name, std::uint64_t size, std::uint64_t taken) const {
    return IsHeldKind(name) && size <= kLargestIndex && taken <= kMostBytes && Fits(taken + size);
  }

  // Keeps `bytes` under `name`, replacing what was held under it.
  void Hold(const std::string& name, std::string bytes);
  // The bytes held under exactly `name`, or nullptr.
  const std::string* Find(const std::string& name) const;
  // The first `size` bytes (fewer when it is shorter) of the index `name`,
  // held here or, when it is not, read from the file of that name in the
  // current directory (in whatever case it has); false when that cannot be
  // opened or read. Only what is asked for is read: an index on disk may be
  // far larger than the records a conference holds.
  bool ReadStart(const std::string& name, std::size_t size, std::string& bytes) const;
  // Moves a held file to another name (what was held there goes); false
  // when nothing is held under `from`.
  bool Rename(const std::string& from, const std::string& to);
  std::vector<std::string> Names() const;
  bool empty() const { return files_.empty(); }
  void Clear();

  // Writes the held file `name` (atomically, into the current directory)
  // and lets it go from memory; true when nothing was held under it or it
  // was written. One that cannot be written stays held.
  bool WriteOut(const std::string& name);
  // Writes every held file out; false when one could not be written.
  bool WriteOutAll();

 private:
  std::map<std::string, std::string> files_;
  std::uint64_t bytes_ = 0;
};
