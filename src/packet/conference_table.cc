#include "packet/conference_table.h"

#include "core/program.h"

void AllocateConferenceTable(Program& program) {
  // The table lives for the whole run; allocation failure surfaces as
  // std::bad_alloc long before this could matter, so there is no code-99 path
  // to take here in practice.
  program.ConferenceTable.assign(kConferenceSlots, ConferenceRecord{});
}

void ResetUserInfo(Program& program) {
  for (int i = 0; i < kUserInfoCount; ++i) program.UserInfoTable[i] = kUserInfoMacros[i];
}
