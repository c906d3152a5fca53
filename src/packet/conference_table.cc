/*
 * Helpers over ConferenceTables: allocating the conference table, resetting the user information,
 * the listed and display-name lookups, and the choice of which real conference numbers the screens
 * walk. Every lookup checks the slot against the table's size, so an unallocated table answers
 * "not listed", an empty name or no rows.
 */
#include "packet/conference_table.h"

#include <algorithm>

#include "packet/packet_session.h"

namespace {

// One page of the conference list holds 100 entries, two of them Personal
// and Replies.
constexpr int kDenseUpTo = 98;

int RealConferenceEnd(const ConferenceTables& tables) {
  // ConferenceLimit counts two slots past the real conferences, so subtracting 2 gives the end of
  // the real numbers. The end is clamped to 65536 and to the table's size, so a released table
  // gives 0; a limit of 10 gives 8.
  return std::clamp(tables.ConferenceLimit - 2, 0,
                    std::min(kHighestConferenceNumber + 1, static_cast<int>(tables.ConferenceTable.size())));
}

}  // namespace

void AllocateConferenceTable(ConferenceTables& tables) {
  tables.ConferenceTable.assign(kConferenceSlots, ConferenceRecord{});
}

void ResetUserInfo(ConferenceTables& tables) { tables.UserInfoTable = MacroNamedUserInfo(); }

bool IsListedConference(const ConferenceTables& tables, int number) {
  return number >= 0 && number <= kHighestConferenceNumber && number < static_cast<int>(tables.ConferenceTable.size()) &&
         tables.ConferenceTable[number].listed;
}

const std::string& DisplayName(const ConferenceTables& tables, int slot) {
  static const std::string kNone;
  if (slot < 0 || slot >= static_cast<int>(tables.ConferenceTable.size())) return kNone;
  const ConferenceRecord& record = tables.ConferenceTable[slot];
  return record.listed && !record.full_name.empty() ? record.full_name : record.name;
}

std::vector<int> ConferenceRows(const ConferenceTables& tables) {
  const int end = RealConferenceEnd(tables);
  std::vector<int> wanted;
  for (const auto& [n, record] : tables.ConferenceTable.held()) {
    // held() is in slot order, so the first slot at or past the end ends the walk.
    if (n >= end) break;
    if (n >= 0 && (record.listed || record.message_count > 0)) wanted.push_back(n);
  }
  const int empty = end - static_cast<int>(wanted.size());
  // With end 2000 and 900 wanted numbers, 1100 are empty, which is more than 900, so only the 900
  // are returned. With end 98 or less, every number is returned.
  if (end <= kDenseUpTo || empty <= static_cast<int>(wanted.size())) {
    std::vector<int> all(static_cast<std::size_t>(end));
    for (int n = 0; n < end; ++n) all[n] = n;
    return all;
  }
  return wanted;
}
