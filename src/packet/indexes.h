// The message indexes: the door's NDX files (converted once from MBF block
// numbers to byte offsets), the read-flag files beside them, and the reply
// index rebuilt from the reply file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Program;

inline constexpr int kIndexRecordSize = 5;
inline constexpr std::uint8_t kFlagRead = 0x01;
inline constexpr std::uint8_t kFlagMarked = 0x02;
inline constexpr std::uint8_t kFlagSaved = 0x04;
inline constexpr std::uint8_t kFlagReplied = 0x08;

std::string IndexFileName(const Program& program, int slot);
std::string FlagFileName(const Program& program, int slot);
std::string ThreadFileName(const Program& program, int slot);

int ScanIndexes(Program& program);
void ReplyIndexBuild(Program& program, const std::string& bbs_id);

// The conversion of the door's indexes, driven conference by conference by
// the message count screen.
class IndexConversion {
 public:
  explicit IndexConversion(Program& program);
  // Opens MESSAGES.DAT and reads the personal records; ends the run at once
  // with status 1 when MESSAGES.DAT cannot be opened.
  void Prepare();
  // Converts conference n's index and creates its flag file.
  void ConvertConference(int conference);
  // Converts the personal records; after each one calls progress(number).
  void ConvertPersonal(const std::function<void(int)>& progress);
  int PersonalCount() const;

 private:
  Program& program_;
  std::vector<std::uint8_t> personal_;
  void ConvertRecords(std::vector<std::uint8_t>& records);
  void WritePersonal();
};
