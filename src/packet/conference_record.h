// The record the conference table keeps for each conference, the table's
// fixed slots, and the size of the user information table: the types the
// run state holds. packet/conference_table fills and walks them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

inline constexpr int kHighestConferenceNumber = 65535;
inline constexpr int kPersonalSlot = kHighestConferenceNumber + 1;
inline constexpr int kRepliesSlot = kHighestConferenceNumber + 2;
inline constexpr int kConferenceSlots = kHighestConferenceNumber + 3;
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
