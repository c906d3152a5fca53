// The conference table: a record per conference of the packet being read,
// indexed directly by conference number (0 to 65535, the numbers a header's
// two conference bytes can carry), with the Personal and Replies
// pseudo-conferences at fixed slots after the real ones; and the user
// information table, 25 values about the user's account that the control
// file supplies and that text screens substitute for their macros.
// Everything that knows a conference number may call it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "packet/conference_record.h"

struct ConferenceTables;

// Boards that numbered their conferences below this limit are the ones the
// older stored files (the two-byte bookmark) were made for.
inline constexpr int kClassicConferenceLimit = 2500;
inline constexpr int kConferenceNameWidth = 10;

// Zero-filled records for every slot. Throws std::bad_alloc when there is
// no memory for them: the top of the program ends the run with code 99.
void AllocateConferenceTable(ConferenceTables& tables);
// Every user information value back to its own macro name.
void ResetUserInfo(ConferenceTables& tables);

// True for a number the control file named (0 to 65535).
bool IsListedConference(const ConferenceTables& tables, int number);
// The name to show where the screen has room: the full name of a listed
// conference, else the table's name.
const std::string& DisplayName(const ConferenceTables& tables, int slot);

// The real conferences the screens walk, in ascending order. A packet whose
// numbers leave few gaps (at most as many "-empty-" numbers as listed ones,
// or everything on one page of the conference list) walks every number from
// 0 below ConferenceLimit - 2, as the classic boards' packets always did;
// a sparsely numbered packet walks the conferences the control file names
// and those that hold messages, so thousands of unused numbers are never
// shown.
std::vector<int> ConferenceRows(const ConferenceTables& tables);
