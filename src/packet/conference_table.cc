#include "packet/conference_table.h"

#include <new>

#include "core/fatal_exit.h"
#include "core/program.h"

void AllocateConferenceTable(Program& program) {
  try {
    program.ConferenceTable.assign(kConferenceSlots, ConferenceRecord{});
  } catch (const std::bad_alloc&) {
    FatalExit(program, 99);
  }
}

void ResetUserInfo(Program& program) {
  for (int i = 0; i < kUserInfoCount; ++i) program.UserInfoTable[i] = kUserInfoMacros[i];
}
