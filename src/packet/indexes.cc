#include "packet/indexes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "packet/conference_table.h"
#include "packet/mbf.h"
#include "packet/message_scan.h"
#include "packet/program.h"
#include "packet/qwk_header.h"
#include "packet/reply_recovery.h"
#include "platform/byte_order.h"
#include "platform/dos_files.h"

namespace {

namespace fs = std::filesystem;

std::string SlotFileName(const ConferenceTables& tables, int slot, const char* extension) {
  if (slot == tables.PersonalConference) return std::string("PERSONAL.") + extension;
  if (slot == tables.RepliesConference) return std::string("REPLY.") + extension;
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

std::string BaseName(std::string_view file_name) { return UpperCase(file_name.substr(0, file_name.find('.'))); }

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The slot an index file's name stands for, or -1 when it has none.
int SlotOfIndexName(const Program& program, std::string_view file_name) {
  const std::string base = BaseName(file_name);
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

int CappedCount(std::uint64_t file_size) {
  return static_cast<int>(std::min<std::uint64_t>(file_size / kIndexRecordSize, kMaxMessages));
}

int RealConferenceEnd(const Program& program) {
  return std::clamp(program.ConferenceLimit - 2, 0, kHighestConferenceNumber + 1);
}

// "BLT-%d.*" for a conference below the packet's limit sets its flag; the
// number is read from the file name, so a packet numbering in the
// thousands is not walked number by number.
void SetBulletinFlags(Program& program, const std::vector<std::string>& files) {
  const int end = std::min(RealConferenceEnd(program), static_cast<int>(program.ConferenceTable.size()));
  for (const std::string& file : files) {
    if (!DosNameMatches("BLT-*.*", file)) continue;
    const std::string digits = BaseName(file).substr(4);
    if (!AllDigits(digits) || digits.size() > 5) continue;
    const int n = std::stoi(digits);
    if (n < end && DosNameMatches("BLT-" + std::to_string(n) + ".*", file)) {
      program.ConferenceTable[n].bulletin_flag = 1;
    }
  }
}

std::string ZeroFlags(std::size_t count) { return std::string(count, '\0'); }

// The first `count` whole records of an index (held in memory or on
// disk), fewer when it is shorter; false when it cannot be opened.
bool ReadIndexRecords(const HeldIndexes& held, const std::string& path, int count,
                      std::vector<std::uint8_t>& records) {
  std::string bytes;
  if (!held.ReadStart(path, static_cast<std::size_t>(std::max(count, 0)) * kIndexRecordSize, bytes)) return false;
  records.assign(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / kIndexRecordSize * kIndexRecordSize));
  return true;
}

// An index's size, held or on disk; nothing when there is none.
std::optional<std::uint64_t> IndexSize(const HeldIndexes& held, const std::string& name) {
  if (const std::string* bytes = held.Find(name)) return bytes->size();
  std::error_code error;
  const std::uint64_t size = fs::file_size(name, error);
  if (error) return std::nullopt;
  return size;
}

// Writes an index where it is kept: in memory when it is held there, else
// on disk (atomically, or in place when asked: the caller keeps its length).
bool WriteIndex(HeldIndexes& held, const std::string& name, std::string_view bytes, bool in_place = false) {
  if (held.Find(name) != nullptr) {
    held.Hold(name, std::string(bytes));
    return true;
  }
  return (in_place ? OverwriteFileInPlace(name, bytes) : WriteFileAtomically(name, bytes)).ok();
}

std::string_view AsBytes(const std::vector<std::uint8_t>& records) {
  return std::string_view(reinterpret_cast<const char*>(records.data()), records.size());
}

// The index file of each slot. A conference's index is taken whatever its
// zero padding and case ("1.NDX", "001.ndx", "0001.ndx") and renamed to
// the name every other part of the program opens ("001.NDX"); a file
// already under that name (converted by an earlier opening) wins over the
// door's copy of the same index.
std::map<int, std::string> TakeIndexFiles(Program& program, const std::vector<std::string>& files, int& found) {
  std::map<int, std::string> names;
  for (const std::string& file : files) {
    if (!DosNameMatches("*.NDX", file)) continue;
    ++found;
    const int slot = SlotOfIndexName(program, file);
    if (!ValidSlot(program, slot)) continue;
    const std::string wanted = IndexFileName(program, slot);
    auto known = names.find(slot);
    if (known != names.end() && known->second == wanted) continue;
    names[slot] = file;
  }
  for (auto& [slot, name] : names) {
    const std::string wanted = IndexFileName(program, slot);
    if (name == wanted || !AllDigits(BaseName(name))) continue;
    HeldIndexes& held = program.held_indexes;
    std::error_code error;
    if (held.Find(wanted) != nullptr || fs::exists(wanted, error)) continue;
    if (held.Rename(name, wanted)) {
      name = wanted;
      continue;
    }
    fs::rename(name, wanted, error);
    if (!error) name = wanted;
  }
  return names;
}

bool AddressedToUser(const Program& program, const std::uint8_t* header) {
  const std::string to = HeaderField(header, qwk::kTo, qwk::kNameWidth);
  if (to.empty()) return false;
  if (EqualIgnoringAsciiCase(to, program.config.UserName)) return true;
  // The user information's first value is the name the board knows the
  // user by (an alias on boards that allow one).
  const std::string& alias = program.UserInfoTable[0];
  return alias != kUserInfoMacros[0] && EqualIgnoringAsciiCase(to, alias);
}

bool NeedsMessageScan(const Program& program, const std::map<int, std::string>& names) {
  if (!names.contains(program.PersonalConference)) return true;
  const int end = RealConferenceEnd(program);
  for (int n = 0; n < end; ++n) {
    if (program.ConferenceTable[n].listed && !names.contains(n)) return true;
  }
  return false;
}

// Builds, from a walk through MESSAGES.DAT, the index of every listed
// conference that has none and PERSONAL.NDX when the board sent none. The
// board's own indexes stand where they exist, whatever the walk finds.
void BuildIndexesFromMessageFile(Program& program, const std::string& messages, std::map<int, std::string>& names,
                                 std::set<int>& built_now) {
  std::ifstream file(messages, std::ios::binary);
  if (!file) return;
  const bool personal_missing = !names.contains(program.PersonalConference);
  std::map<int, std::string> built;
  ScanMessageFile(file, [&](const ScannedHeader& header) {
    const std::uint8_t low = header.bytes[qwk::kConference];
    const int conference = ConferenceOfHeader(program, low, header.bytes[qwk::kConference + 1]);
    std::uint8_t record[kIndexRecordSize] = {0, 0, 0, 0, low};
    PutLittleEndian32(record, header.offset);
    auto add = [&built, &record](int slot) {
      std::string& index = built[slot];
      if (index.size() < static_cast<std::size_t>(kMaxMessages) * kIndexRecordSize) {
        index.append(reinterpret_cast<const char*>(record), kIndexRecordSize);
      }
    };
    if (IsListedConference(program, conference) && !names.contains(conference)) add(conference);
    if (personal_missing && AddressedToUser(program, header.bytes.data())) add(program.PersonalConference);
  });
  // Kept in memory with the packet's own indexes while they fit.
  HeldIndexes& held = program.held_indexes;
  for (auto& [slot, index] : built) {
    const std::string name = IndexFileName(program, slot);
    if (held.Fits(index.size())) {
      held.Hold(name, std::move(index));
    } else if (!WriteFileAtomically(name, index).ok()) {
      continue;
    }
    names[slot] = name;
    built_now.insert(slot);
  }
}

// True when an index holds door-form records or records that name no
// message: the count screen must run. A conference's flag file is made
// only once something in it changes, so its absence says nothing here.
bool IndexNeedsConversion(const Program& program, int slot, const std::string& name, std::uint64_t message_size) {
  const int count = program.ConferenceTable[slot].message_count;
  if (count <= 0) return false;
  std::vector<std::uint8_t> records;
  if (!ReadIndexRecords(program.held_indexes, name, count, records)) return true;
  for (std::size_t at = 0; at + kIndexRecordSize <= records.size(); at += kIndexRecordSize) {
    if (IsDoorFormRecord(&records[at]) || !RecordOffset(&records[at], message_size)) return true;
  }
  return false;
}

// The long header values of today's boards, for the packet's messages.
// Read as it comes, never whole: what it keeps is bounded whatever its size.
void LoadHeadersDat(Program& program, std::uint64_t message_size) {
  program.ExtendedHeaders.clear();
  const std::string path = ResolveFileName("HEADERS.DAT");
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return;
  std::ifstream file(path, std::ios::binary);
  HeadersDatLimits limits;
  limits.message_file_size = message_size;
  if (file) program.ExtendedHeaders = ReadHeadersDat(file, limits);
}

}  // namespace

bool IsDoorFormRecord(const std::uint8_t* record) { return record[3] >= kSmallestDoorExponent; }

std::optional<std::uint32_t> RecordOffset(const std::uint8_t* record, std::uint64_t message_file_size) {
  std::uint64_t offset = 0;
  if (IsDoorFormRecord(record)) {
    const double block = std::trunc(MbfToDouble(record));
    // Block 1 is the door's own; a header starts at block 2 at the earliest.
    if (!(block >= 2.0) || block > static_cast<double>(std::numeric_limits<std::uint32_t>::max() / kBlockSize + 1)) {
      return std::nullopt;
    }
    offset = (static_cast<std::uint64_t>(block) - 1) * kBlockSize;
  } else {
    offset = LittleEndian32(record);
    if (offset % kBlockSize != 0) return std::nullopt;
  }
  if (offset < kBlockSize || offset + kBlockSize > message_file_size) return std::nullopt;
  return static_cast<std::uint32_t>(offset);
}

std::string IndexFileName(const ConferenceTables& tables, int slot) { return SlotFileName(tables, slot, "NDX"); }
std::string FlagFileName(const ConferenceTables& tables, int slot) { return SlotFileName(tables, slot, "RD"); }
std::string ThreadFileName(const ConferenceTables& tables, int slot) { return SlotFileName(tables, slot, "THD"); }

int ScanIndexes(Program& program) {
  if (static_cast<int>(program.ConferenceTable.size()) != kConferenceSlots) AllocateConferenceTable(program);
  program.ConferenceTable.ClearMessageCounts();

  // One look at the directory serves every test below.
  const HeldIndexes& held = program.held_indexes;
  auto work_files = [&held] {
    std::vector<std::string> files = FindFileNames("*.*");
    const std::vector<std::string> held_names = held.Names();
    files.insert(files.end(), held_names.begin(), held_names.end());
    return files;
  };
  std::vector<std::string> files = work_files();
  int found = 0;
  std::map<int, std::string> names = TakeIndexFiles(program, files, found);
  const std::string messages = ResolveFileName("MESSAGES.DAT");
  std::error_code error;
  const std::uint64_t message_size = fs::is_regular_file(messages, error) ? fs::file_size(messages, error) : 0;
  // Indexes built from the message file are new to this opening: the count
  // screen shows them.
  std::set<int> built_now;
  if (message_size > 0 && NeedsMessageScan(program, names)) {
    BuildIndexesFromMessageFile(program, messages, names, built_now);
    files = work_files();
  }

  for (const auto& [slot, name] : names) {
    const std::optional<std::uint64_t> size = IndexSize(held, name);
    program.ConferenceTable[slot].message_count = size ? CappedCount(*size) : 0;
    program.ConferenceTable[slot].bulletin_flag = 0;
  }

  // The count screen converts what the door sent. A packet is taken as
  // opened before only index by index: flag files that came in the archive
  // say nothing about whether its indexes were converted.
  const bool any_flag_file =
      std::any_of(files.begin(), files.end(), [](const std::string& f) { return DosNameMatches("*.RD", f); });
  bool needs_conversion = !built_now.empty();
  for (const auto& [slot, name] : names) {
    if (needs_conversion) break;  // one index is enough: the screen converts them all
    if (slot == program.RepliesConference) continue;
    needs_conversion = IndexNeedsConversion(program, slot, name, message_size);
  }
  program.config.ShowCounts = (needs_conversion || !any_flag_file) ? 1 : 0;

  SetBulletinFlags(program, files);
  LoadHeadersDat(program, message_size);
  return found;
}

std::string ReplyIndexRecords(std::istream& reply_file) {
  std::string index;
  int count = 0;
  ScanMessageFile(reply_file, [&](const ScannedHeader& header) {
    if (count >= kMaxMessages) return;
    std::uint8_t record[kIndexRecordSize] = {0, 0, 0, 0, 0};
    PutLittleEndian32(record, header.offset);
    index.append(reinterpret_cast<const char*>(record), kIndexRecordSize);
    ++count;
  });
  return index;
}

void ReplyIndexBuild(Program& program, const std::string& bbs_id) {
  // A message torn by a run killed while saving it is no message.
  CutTornReplyTail(ResolveFileName(bbs_id + ".MSG"));
  std::ifstream reply(ResolveFileName(bbs_id + ".MSG"), std::ios::binary);
  if (!reply) return;
  const int slot = program.RepliesConference;
  if (!ValidSlot(program, slot)) return;

  const std::string index = ReplyIndexRecords(reply);
  const int count = static_cast<int>(index.size() / kIndexRecordSize);
  reply.close();
  program.ConferenceTable[slot].message_count = count;
  WriteFileAtomically(ResolveFileName(IndexFileName(program, slot)), index);
  WriteFileAtomically(ResolveFileName(FlagFileName(program, slot)), ZeroFlags(count));
}

IndexConversion::IndexConversion(Program& program) : program_(program) {}

Status IndexConversion::Prepare() {
  const std::string messages = ResolveFileName("MESSAGES.DAT");
  std::ifstream file(messages, std::ios::binary | std::ios::ate);
  if (!file) return Status::Missing("MESSAGES.DAT");
  message_file_size_ = static_cast<std::uint64_t>(std::max<std::streamoff>(file.tellg(), 0));

  directory_.clear();
  for (const std::string& name : FindFileNames("*.*")) directory_.emplace(UpperCase(name), name);
  for (const std::string& name : program_.held_indexes.Names()) directory_.emplace(UpperCase(name), name);

  personal_.clear();
  const int slot = program_.PersonalConference;
  if (!ValidSlot(program_, slot)) return Status::Ok();
  const std::string personal = ExistingName(IndexFileName(program_, slot));
  if (personal.empty() ||
      !ReadIndexRecords(program_.held_indexes, personal, program_.ConferenceTable[slot].message_count, personal_)) {
    personal_.clear();
  }
  return Status::Ok();
}

std::string IndexConversion::ExistingName(const std::string& name) const {
  const auto found = directory_.find(UpperCase(name));
  return found == directory_.end() ? std::string() : found->second;
}

std::string IndexConversion::NameToWrite(const std::string& name) const {
  const std::string existing = ExistingName(name);
  return existing.empty() ? name : existing;
}

std::vector<std::uint8_t> IndexConversion::ConvertRecords(std::vector<std::uint8_t>& records,
                                                          const std::function<void(int)>& progress) const {
  std::vector<std::uint8_t> kept_flags_of;  // 1 for each record kept, by place
  std::size_t kept = 0;
  for (std::size_t at = 0; at + kIndexRecordSize <= records.size(); at += kIndexRecordSize) {
    std::uint8_t* record = records.data() + at;
    const std::optional<std::uint32_t> offset = RecordOffset(record, message_file_size_);
    kept_flags_of.push_back(offset ? 1 : 0);
    if (!offset) continue;
    PutLittleEndian32(record, *offset);
    std::copy(record, record + kIndexRecordSize, records.data() + kept);
    kept += kIndexRecordSize;
    if (progress) progress(static_cast<int>(kept / kIndexRecordSize));
  }
  records.resize(kept);
  return kept_flags_of;
}

bool IndexConversion::ConvertIndex(int slot, const std::string& path, std::vector<std::uint8_t>& records,
                                   const std::function<void(int)>& progress) {
  const std::size_t before = records.size();
  bool door_form = false;
  for (std::size_t at = 0; at + kIndexRecordSize <= records.size(); at += kIndexRecordSize) {
    door_form = door_form || IsDoorFormRecord(&records[at]);
  }
  const std::vector<std::uint8_t> kept = ConvertRecords(records, progress);
  const std::size_t count = records.size() / kIndexRecordSize;
  program_.ConferenceTable[slot].message_count = static_cast<int>(count);

  // A conference without a flag file has every message unread; its file is
  // written once something in it changes, or when the packet is left.
  const std::string flag_path = ExistingName(FlagFileName(program_, slot));
  if (flag_path.empty()) {
    // Nothing to keep in step.
  } else if (door_form) {
    // The door's index beside flags of an earlier copy: every message unread.
    WriteFileAtomically(flag_path, ZeroFlags(count));
  } else if (records.size() != before) {
    // Records that name no message leave with their flag bytes, so the
    // other messages keep theirs.
    std::string flags;
    ReadWholeFile(flag_path, flags);
    std::string remaining;
    for (std::size_t i = 0; i < kept.size(); ++i) {
      if (kept[i]) remaining.push_back(i < flags.size() ? flags[i] : '\0');
    }
    WriteFileAtomically(flag_path, remaining);
  }
  if (!door_form && records.size() == before && !path.empty()) return true;
  // Converting again leaves converted records alone, so an index that keeps
  // its length is rewritten in place: an interrupted run simply converts it
  // once more. One that shrinks is replaced whole: cut in place, a run
  // killed between the write and the cut would leave the old tail in the
  // door's form, to be converted again and listed twice.
  HeldIndexes& held = program_.held_indexes;
  if (path.empty() || records.size() != before) {
    return WriteIndex(held, path.empty() ? IndexFileName(program_, slot) : path, AsBytes(records));
  }
  return WriteIndex(held, path, AsBytes(records), /*in_place=*/true);
}

Status IndexConversion::ConvertConference(int conference) {
  if (!ValidSlot(program_, conference)) return Status::Ok();
  ConferenceRecord& record = program_.ConferenceTable[conference];
  if (record.message_count <= 0) return Status::Ok();
  const std::string name = IndexFileName(program_, conference);
  const std::string path = ExistingName(name);
  std::vector<std::uint8_t> records;
  if (path.empty() || !ReadIndexRecords(program_.held_indexes, path, record.message_count, records) ||
      !ConvertIndex(conference, path, records, {})) {
    return Status::Missing(name);
  }
  return Status::Ok();
}

void IndexConversion::ConvertPersonal(const std::function<void(int)>& progress) {
  const int slot = program_.PersonalConference;
  if (!ValidSlot(program_, slot)) return;
  // Either file failing to be written is skipped silently.
  if (personal_.empty()) {
    program_.ConferenceTable[slot].message_count = 0;
    WriteIndex(program_.held_indexes, NameToWrite(IndexFileName(program_, slot)), "");
    WriteFileAtomically(NameToWrite(FlagFileName(program_, slot)), "");
    return;
  }
  const std::string path = ExistingName(IndexFileName(program_, slot));
  ConvertIndex(slot, path, personal_, progress);
  // Personal's flag file stands for a count screen gone through: a run
  // killed after it opens the work directory again without it.
  const std::string flag_name = FlagFileName(program_, slot);
  if (ExistingName(flag_name).empty()) CreateZeroFilledFile(flag_name, personal_.size() / kIndexRecordSize);
}

int IndexConversion::PersonalCount() const { return static_cast<int>(personal_.size() / kIndexRecordSize); }

std::vector<std::pair<std::string, std::string>> MissingFlagFiles(const Program& program) {
  std::set<std::string> existing;
  for (const std::string& name : FindFileNames("*.RD")) existing.insert(UpperCase(name));
  std::vector<std::pair<std::string, std::string>> missing;
  const int slots = static_cast<int>(program.ConferenceTable.size());
  for (int slot = 0; slot < slots; ++slot) {
    const int count = program.ConferenceTable[slot].message_count;
    if (count <= 0 || slot == program.RepliesConference) continue;
    std::string name = FlagFileName(program, slot);
    if (!existing.contains(name)) missing.emplace_back(std::move(name), ZeroFlags(static_cast<std::size_t>(count)));
  }
  return missing;
}

void WriteMissingFlagFiles(const Program& program) {
  for (const auto& [name, flags] : MissingFlagFiles(program)) CreateZeroFilledFile(name, flags.size());
}
