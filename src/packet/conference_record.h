// The record the conference table keeps for each conference, the table's
// fixed slots and the table itself, and the size of the user information
// table: the types the run state holds. packet/conference_table fills and walks them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>

inline constexpr int kHighestConferenceNumber = 65535;
inline constexpr int kPersonalSlot = kHighestConferenceNumber + 1;
inline constexpr int kRepliesSlot = kHighestConferenceNumber + 2;
inline constexpr int kConferenceSlots = kHighestConferenceNumber + 3;
// Messages per conference: the board decides how many it sends. The thread
// file keeps message indexes and name counts in signed 16-bit words.
inline constexpr int kMaxMessages = 32767;
// A conference's index holds a record of 5 bytes for each message: its
// header's place in the message file and the conference's low byte.
inline constexpr int kIndexRecordSize = 5;
inline constexpr int kUserInfoCount = 25;
inline constexpr int kUserInfoWidth = 40;

struct ConferenceRecord {
  std::string name;  // up to 10 characters; "-empty-" when not listed
  int message_count = 0;
  std::uint16_t bulletin_flag = 0;
  // The name as the control file gives it, however long; shown where the
  // screen has room. Empty when not listed.
  std::string full_name{};
  bool listed = false;  // named by the control file
};

// The conference table: a record for each slot a packet gives something
// (the conferences the control file lists, those its indexes or messages
// name, the two pseudo-conferences), kept by slot number; every other slot
// of the 0 to kRepliesSlot range reads as the table's unlisted record
// (zero-filled, and named "-empty-" once a control file has been read).
// A board numbering its conferences up to 65535 costs a record per
// conference it lists, not one per number.
class ConferenceSlots {
 public:
  using Records = std::map<int, ConferenceRecord>;

  // The record of a slot, made from the unlisted one when the table holds
  // none yet, for the caller to fill.
  ConferenceRecord& operator[](int slot) { return records_.try_emplace(slot, unlisted_).first->second; }
  // The record of a slot, or the unlisted record.
  const ConferenceRecord& operator[](int slot) const {
    const auto found = records_.find(slot);
    return found == records_.end() ? unlisted_ : found->second;
  }
  // Every slot number counts: kConferenceSlots while allocated, 0 after
  // release.
  std::size_t size() const { return allocated_ ? static_cast<std::size_t>(kConferenceSlots) : 0; }
  bool empty() const { return !allocated_; }
  // Every slot reads as `fill` (a zero-filled record by default) from now.
  void assign(std::size_t slots, const ConferenceRecord& fill = ConferenceRecord{}) {
    records_.clear();
    unlisted_ = fill;
    allocated_ = slots > 0;
  }
  void resize(std::size_t slots) {
    if (slots == 0) records_.clear();
    allocated_ = slots > 0;
  }
  void clear() { assign(0); }
  void shrink_to_fit() {}

  // The records held, in slot order.
  Records& held() { return records_; }
  const Records& held() const { return records_; }
  // Names every slot "-empty-" (and forgets what the control file said of
  // it); counts and bulletin flags stay. Records left with nothing to say
  // are dropped.
  void ForgetNames(const std::string& unlisted_name) {
    unlisted_.name = unlisted_name;
    unlisted_.full_name.clear();
    unlisted_.listed = false;
    for (auto it = records_.begin(); it != records_.end();) {
      ConferenceRecord& record = it->second;
      record.name = unlisted_name;
      record.full_name.clear();
      record.listed = false;
      const bool says_nothing = record.message_count == unlisted_.message_count &&
                                record.bulletin_flag == unlisted_.bulletin_flag;
      it = says_nothing ? records_.erase(it) : std::next(it);
    }
  }
  // Every message count back to 0.
  void ClearMessageCounts() {
    unlisted_.message_count = 0;
    for (auto& [slot, record] : records_) record.message_count = 0;
  }

 private:
  Records records_;
  ConferenceRecord unlisted_{};
  bool allocated_ = false;
};

// The macro names of the user information values, in the order the control
// file supplies them.
inline constexpr std::array<const char*, kUserInfoCount> kUserInfoMacros = {
    "@USER@",       "@FIRST@",    "@CITY@",     "@DATAPHONE@", "@HOMEPHONE@", "@SECURITY@", "@EXPDATE@",
    "@LASTDATEON@", "@LASTTIMEON@", "@NUMTIMESON@", "@INCONF@", "@DLBYTES@",   "@DLFILES@",  "@UPBYTES@",
    "@UPFILES@",    "@TIMELIMIT@", "@TIMELEFT@", "@TIMEUSED@", "@BYTELIMIT@", "@BYTESLEFT@", "@DAYBYTES@",
    "@SYSTIME@",    "@SYSDATE@",  "@BOARDNAME@", "@NUMCALLS@"};

// The user information table before a control file has filled it: every
// value its own macro name.
inline std::array<std::string, kUserInfoCount> MacroNamedUserInfo() {
  std::array<std::string, kUserInfoCount> values;
  for (int i = 0; i < kUserInfoCount; ++i) values[i] = kUserInfoMacros[i];
  return values;
}
