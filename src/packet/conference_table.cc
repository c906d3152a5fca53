#include "packet/conference_table.h"

#include <algorithm>

#include "core/program.h"

namespace {

// One page of the conference list holds 100 entries, two of them Personal
// and Replies.
constexpr int kDenseUpTo = 98;

int RealConferenceEnd(const Program& program) {
  return std::clamp(program.ConferenceLimit - 2, 0,
                    std::min(kHighestConferenceNumber + 1, static_cast<int>(program.ConferenceTable.size())));
}

}  // namespace

void AllocateConferenceTable(Program& program) { program.ConferenceTable.assign(kConferenceSlots, ConferenceRecord{}); }

void ResetUserInfo(Program& program) { program.UserInfoTable = MacroNamedUserInfo(); }

bool IsListedConference(const Program& program, int number) {
  return number >= 0 && number <= kHighestConferenceNumber && number < static_cast<int>(program.ConferenceTable.size()) &&
         program.ConferenceTable[number].listed;
}

const std::string& DisplayName(const Program& program, int slot) {
  static const std::string kNone;
  if (slot < 0 || slot >= static_cast<int>(program.ConferenceTable.size())) return kNone;
  const ConferenceRecord& record = program.ConferenceTable[slot];
  return record.listed && !record.full_name.empty() ? record.full_name : record.name;
}

std::vector<int> ConferenceRows(const Program& program) {
  const int end = RealConferenceEnd(program);
  std::vector<int> wanted;
  for (const auto& [n, record] : program.ConferenceTable.held()) {
    if (n >= end) break;
    if (n >= 0 && (record.listed || record.message_count > 0)) wanted.push_back(n);
  }
  const int empty = end - static_cast<int>(wanted.size());
  if (end <= kDenseUpTo || empty <= static_cast<int>(wanted.size())) {
    std::vector<int> all(static_cast<std::size_t>(end));
    for (int n = 0; n < end; ++n) all[n] = n;
    return all;
  }
  return wanted;
}
