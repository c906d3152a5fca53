#include "packet/indexes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string_view>

#include "core/fatal_exit.h"
#include "core/program.h"
#include "packet/mbf.h"
#include "packet/qwk_header.h"
#include "platform/dos_files.h"
#include "ui/window.h"

namespace {

std::string SlotFileName(const Program& program, int slot, const char* extension) {
  if (slot == program.PersonalConference) return std::string("PERSONAL.") + extension;
  if (slot == program.RepliesConference) return std::string("REPLY.") + extension;
  char name[32];
  std::snprintf(name, sizeof name, "%03d.%s", slot, extension);
  return name;
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

bool ValidSlot(const Program& program, int slot) {
  return slot >= 0 && slot < static_cast<int>(program.ConferenceTable.size());
}

// The slot an index file's name stands for, or -1 when it has none.
int SlotOfIndexName(const Program& program, std::string_view file_name) {
  const std::string base = UpperCase(file_name.substr(0, file_name.find('.')));
  if (base == "PERSONAL") return program.PersonalConference;
  // The reply index is written as REPLY.NDX; a kept work directory holds
  // it, and it must not be counted into conference 0.
  if (base == "REPLY" || base == "REPLIES") return program.RepliesConference;
  long number = 0;
  for (std::size_t i = 0; i < base.size() && std::isdigit(static_cast<unsigned char>(base[i])); ++i) {
    number = number * 10 + (base[i] - '0');
    if (number > kHighestConferenceNumber) return -1;
  }
  return static_cast<int>(number);
}

std::int16_t CappedCount(std::uint64_t file_size) {
  return static_cast<std::int16_t>(std::min<std::uint64_t>(file_size / kIndexRecordSize, kMaxMessages));
}

int RealConferenceEnd(const Program& program) {
  return std::clamp(program.ConferenceLimit - 2, 0, kHighestConferenceNumber + 1);
}

void SetBulletinFlags(Program& program, const std::vector<DosFileEntry>& files) {
  std::vector<std::string> bulletins;
  for (const DosFileEntry& file : files) {
    if (DosNameMatches("BLT-*.*", file.name)) bulletins.push_back(file.name);
  }
  if (bulletins.empty()) return;
  const int end = std::min(RealConferenceEnd(program), static_cast<int>(program.ConferenceTable.size()));
  for (int n = 0; n < end; ++n) {
    const std::string pattern = "BLT-" + std::to_string(n) + ".*";
    for (const std::string& name : bulletins) {
      if (DosNameMatches(pattern, name)) {
        program.ConferenceTable[n].bulletin_flag = 1;
        break;
      }
    }
  }
}

std::string ZeroFlags(std::size_t count) { return std::string(count, '\0'); }

// The first `count` whole records of an index file, fewer when it is
// shorter; false when it cannot be opened. Only what is counted is read:
// an index may be far larger than the 400 records a conference holds.
bool ReadIndexRecords(const std::string& path, int count, std::vector<std::uint8_t>& records) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  records.resize(static_cast<std::size_t>(std::max(count, 0)) * kIndexRecordSize);
  in.read(reinterpret_cast<char*>(records.data()), static_cast<std::streamsize>(records.size()));
  if (in.bad()) return false;
  records.resize(static_cast<std::size_t>(in.gcount()) / kIndexRecordSize * kIndexRecordSize);
  return true;
}

void WriteLittleEndian32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

// The conversion cannot go on without its files: say which one and end at
// once, without the orderly clean-up.
[[noreturn]] void EndForUnopenableFile(Program& program, const std::string& name, bool close_window) {
  if (close_window) CloseWindow(program);
  EndAtOnce(program, 1, "Error openning the file " + name + ".\n");
}

}  // namespace

std::string IndexFileName(const Program& program, int slot) { return SlotFileName(program, slot, "NDX"); }
std::string FlagFileName(const Program& program, int slot) { return SlotFileName(program, slot, "RD"); }
std::string ThreadFileName(const Program& program, int slot) { return SlotFileName(program, slot, "THD"); }

int ScanIndexes(Program& program) {
  if (static_cast<int>(program.ConferenceTable.size()) != kConferenceSlots) AllocateConferenceTable(program);
  for (ConferenceRecord& record : program.ConferenceTable) record.message_count = 0;

  // One look at the directory serves every test below.
  const std::vector<DosFileEntry> files = FindFiles("*.*");
  const bool any_flag_file =
      std::any_of(files.begin(), files.end(), [](const DosFileEntry& f) { return DosNameMatches("*.RD", f.name); });
  program.config.ShowCounts = any_flag_file ? 0 : 1;

  int found = 0;
  for (const DosFileEntry& file : files) {
    if (!DosNameMatches("*.NDX", file.name)) continue;
    ++found;
    const int slot = SlotOfIndexName(program, file.name);
    if (!ValidSlot(program, slot)) continue;
    program.ConferenceTable[slot].message_count = CappedCount(file.size);
    program.ConferenceTable[slot].bulletin_flag = 0;
  }
  SetBulletinFlags(program, files);
  return found;
}

void ReplyIndexBuild(Program& program, const std::string& bbs_id) {
  std::ifstream reply(ResolveFileName(bbs_id + ".MSG"), std::ios::binary);
  if (!reply) return;
  const int slot = program.RepliesConference;
  if (!ValidSlot(program, slot)) return;

  std::string index;
  std::uint64_t position = kBlockSize;
  int count = 0;
  std::uint8_t header[kBlockSize];
  while (count < kMaxMessages && position <= std::numeric_limits<std::uint32_t>::max()) {
    reply.seekg(static_cast<std::streamoff>(position));
    if (!reply.read(reinterpret_cast<char*>(header), kBlockSize)) break;
    const long blocks = HeaderBlockCount(header);
    // A block count below 1 would never advance the walk: the file is
    // damaged from here on.
    if (blocks < 1) break;
    std::uint8_t record[kIndexRecordSize] = {0, 0, 0, 0, 0};
    WriteLittleEndian32(record, static_cast<std::uint32_t>(position));
    index.append(reinterpret_cast<const char*>(record), kIndexRecordSize);
    position += static_cast<std::uint64_t>(blocks) * kBlockSize;
    ++count;
  }
  reply.close();
  program.ConferenceTable[slot].message_count = static_cast<std::int16_t>(count);
  WriteFileAtomically(ResolveFileName(IndexFileName(program, slot)), index);
  WriteFileAtomically(ResolveFileName(FlagFileName(program, slot)), ZeroFlags(count));
}

IndexConversion::IndexConversion(Program& program) : program_(program) {}

void IndexConversion::Prepare() {
  const std::string messages = ResolveFileName("MESSAGES.DAT");
  std::ifstream file(messages, std::ios::binary | std::ios::ate);
  if (!file) EndForUnopenableFile(program_, "MESSAGES.DAT", false);
  message_file_size_ = static_cast<std::uint64_t>(std::max<std::streamoff>(file.tellg(), 0));

  directory_.clear();
  for (const DosFileEntry& entry : FindFiles("*.*")) directory_.emplace(UpperCase(entry.name), entry.name);

  personal_.clear();
  const int slot = program_.PersonalConference;
  if (!ValidSlot(program_, slot)) return;
  const std::string personal = ExistingName(IndexFileName(program_, slot));
  if (personal.empty() || !ReadIndexRecords(personal, program_.ConferenceTable[slot].message_count, personal_)) {
    personal_.clear();
  }
}

std::string IndexConversion::ExistingName(const std::string& name) const {
  const auto found = directory_.find(UpperCase(name));
  return found == directory_.end() ? std::string() : found->second;
}

std::string IndexConversion::NameToWrite(const std::string& name) const {
  const std::string existing = ExistingName(name);
  return existing.empty() ? name : existing;
}

bool IndexConversion::ConvertRecord(std::uint8_t* record) const {
  const double value = std::trunc(MbfToDouble(record));
  // Zero: the record is already a byte offset (its exponent byte, the
  // offset's high byte, is 0 for every offset below 16 MB), or names
  // nothing; either way it stays.
  if (value == 0.0) return true;
  if (value < 0.0) return false;
  const double offset = (value - 1.0) * kBlockSize;
  if (offset > static_cast<double>(std::numeric_limits<std::uint32_t>::max())) return false;
  if (offset + kBlockSize > static_cast<double>(message_file_size_)) return false;
  WriteLittleEndian32(record, static_cast<std::uint32_t>(offset));
  return true;
}

void IndexConversion::ConvertRecords(std::vector<std::uint8_t>& records,
                                     const std::function<void(int)>& progress) const {
  std::size_t kept = 0;
  for (std::size_t at = 0; at + kIndexRecordSize <= records.size(); at += kIndexRecordSize) {
    std::uint8_t* record = records.data() + at;
    if (!ConvertRecord(record)) continue;
    std::copy(record, record + kIndexRecordSize, records.data() + kept);
    kept += kIndexRecordSize;
    if (progress) progress(static_cast<int>(kept / kIndexRecordSize));
  }
  records.resize(kept);
}

void IndexConversion::ConvertConference(int conference) {
  if (!ValidSlot(program_, conference)) return;
  ConferenceRecord& record = program_.ConferenceTable[conference];
  if (record.message_count <= 0) return;
  const std::string name = IndexFileName(program_, conference);
  const std::string path = ExistingName(name);
  std::vector<std::uint8_t> records;
  if (path.empty() || !ReadIndexRecords(path, record.message_count, records)) {
    EndForUnopenableFile(program_, name, true);
  }
  ConvertRecords(records);
  // Converting again leaves converted records alone, so the index is
  // rewritten in place: an interrupted run simply converts it once more.
  if (!OverwriteFileInPlace(path, std::string_view(reinterpret_cast<const char*>(records.data()), records.size()))) {
    EndForUnopenableFile(program_, name, true);
  }
  const std::size_t count = records.size() / kIndexRecordSize;
  record.message_count = static_cast<std::int16_t>(count);
  // A flag file that cannot be written is skipped: the reader starts the
  // conference with every message unread.
  WriteFileAtomically(NameToWrite(FlagFileName(program_, conference)), ZeroFlags(count));
}

void IndexConversion::ConvertPersonal(const std::function<void(int)>& progress) {
  ConvertRecords(personal_, progress);
  WritePersonal();
}

int IndexConversion::PersonalCount() const { return static_cast<int>(personal_.size() / kIndexRecordSize); }

void IndexConversion::WritePersonal() {
  const int slot = program_.PersonalConference;
  const std::size_t count = personal_.size() / kIndexRecordSize;
  if (ValidSlot(program_, slot)) program_.ConferenceTable[slot].message_count = static_cast<std::int16_t>(count);
  // Either file failing to be written is skipped silently.
  WriteFileAtomically(NameToWrite(IndexFileName(program_, slot)),
                      std::string_view(reinterpret_cast<const char*>(personal_.data()), personal_.size()));
  WriteFileAtomically(NameToWrite(FlagFileName(program_, slot)), ZeroFlags(count));
}
