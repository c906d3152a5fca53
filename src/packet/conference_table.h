// The conference table: a record per conference of the packet being read,
// indexed directly by conference number, with the Personal and Replies
// pseudo-conferences at fixed slots after the real ones; and the user
// information table, 25 values about the user's account that the control
// file supplies and that text screens substitute for their macros.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Program;

inline constexpr int kConferenceSlots = 2502;
inline constexpr int kPersonalSlot = 2500;
inline constexpr int kRepliesSlot = 2501;
inline constexpr int kHighestConferenceNumber = 2499;
inline constexpr int kUserInfoCount = 25;
inline constexpr int kUserInfoWidth = 40;

struct ConferenceRecord {
  std::string name;             // up to 10 characters; "-empty-" when not listed
  std::int16_t message_count = 0;
  std::uint16_t bulletin_flag = 0;
};

// The macro names of the user information values, in the order the control
// file supplies them.
inline constexpr std::array<const char*, kUserInfoCount> kUserInfoMacros = {
    "@USER@",       "@FIRST@",    "@CITY@",     "@DATAPHONE@", "@HOMEPHONE@", "@SECURITY@", "@EXPDATE@",
    "@LASTDATEON@", "@LASTTIMEON@", "@NUMTIMESON@", "@INCONF@", "@DLBYTES@",   "@DLFILES@",  "@UPBYTES@",
    "@UPFILES@",    "@TIMELIMIT@", "@TIMELEFT@", "@TIMEUSED@", "@BYTELIMIT@", "@BYTESLEFT@", "@DAYBYTES@",
    "@SYSTIME@",    "@SYSDATE@",  "@BOARDNAME@", "@NUMCALLS@"};

// 2502 zero-filled records.
void AllocateConferenceTable(Program& program);
// Every user information value back to its own macro name.
void ResetUserInfo(Program& program);
