// The message indexes: the door's NDX files (converted once from MBF block
// numbers to byte offsets), the read-flag files beside them, and the reply
// index rebuilt from the reply file. The packet loop scans the indexes and
// rebuilds the reply index for every packet; the message count screen drives
// the conversion; the reader and message entry use the file names.
//
// A door record whose block number cannot name a message header in
// MESSAGES.DAT (negative, or a header that would lie beyond the end of the
// file or beyond a 32-bit offset) is dropped from the converted index, and
// the conference's message count shrinks with it; block numbers that are
// not whole are truncated.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class Program;

inline constexpr int kIndexRecordSize = 5;
inline constexpr std::uint8_t kFlagRead = 0x01;
inline constexpr std::uint8_t kFlagMarked = 0x02;
inline constexpr std::uint8_t kFlagSaved = 0x04;
inline constexpr std::uint8_t kFlagReplied = 0x08;

// "PERSONAL.NDX", "REPLY.NDX" or "%03d.NDX" (and the same for ".RD" and
// ".THD") by conference slot.
std::string IndexFileName(const Program& program, int slot);
std::string FlagFileName(const Program& program, int slot);
std::string ThreadFileName(const Program& program, int slot);

// Message counts and bulletin flags from the files in the work directory;
// sets ShowCounts when no flag file exists yet. Returns the number of index
// files found. An index named "REPLY" (the name the reply index is written
// under) or "REPLIES" counts for the Replies slot.
int ScanIndexes(Program& program);
// Rebuilds REPLY.NDX and REPLY.RD from bbs_id + ".MSG" (at most 400
// messages; the walk stops at a header whose block count is below 1).
void ReplyIndexBuild(Program& program, const std::string& bbs_id);

// The conversion of the door's indexes, driven conference by conference by
// the message count screen.
class IndexConversion {
 public:
  explicit IndexConversion(Program& program);
  // Opens MESSAGES.DAT and reads the personal records; ends the run at once
  // with status 1 when MESSAGES.DAT cannot be opened.
  void Prepare();
  // Converts conference n's index and creates its flag file. An index that
  // cannot be read or rewritten ends the run at once with status 1 after
  // closing the screen's window.
  void ConvertConference(int conference);
  // Converts the personal records, writes PERSONAL.NDX and PERSONAL.RD;
  // after each record kept calls progress(number kept so far).
  void ConvertPersonal(const std::function<void(int)>& progress);
  // The personal records read by Prepare.
  int PersonalCount() const;

 private:
  // Converts one door record in place; false when it names no header.
  bool ConvertRecord(std::uint8_t* record) const;
  // Converts every record, dropping those that name no header; calls
  // progress (when given) with the number kept after each record kept.
  void ConvertRecords(std::vector<std::uint8_t>& records, const std::function<void(int)>& progress = {}) const;
  void WritePersonal();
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
