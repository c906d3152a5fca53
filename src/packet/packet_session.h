// The packet session part of the run state: where the run keeps its files
// and which packets it found, who the open packet comes from, and its
// conference and user tables with the long header values it brought. A
// packet's readers fill it; the screens above read it. Each group is a
// part of its own, for a function that needs no more than that.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/file_places.h"
#include "packet/conference_record.h"
#include "packet/extended_headers.h"
#include "packet/held_indexes.h"
#include "platform/dos_files.h"

inline constexpr int kMaxPackets = 64;

// The door that made the packet.
inline constexpr int kDoorQMail = 0;
inline constexpr int kDoorMarkMail = 1;
inline constexpr int kDoorTomCat = 2;

// Archive methods.
inline constexpr int kArchiveArc = 1;
inline constexpr int kArchiveZip = 2;

struct PacketEntry {
  std::string name;  // up to 8 characters, the file name before its first '.'
  std::uint16_t time = 0;
  std::uint16_t date = 0;
  std::uint16_t size = 0;  // kilobytes, rounded down
  std::string file_name;   // the name on disk, e.g. "demo.qwk"
};

// Where the run keeps its files, the packets found there and what the open
// packet put into the work directory.
struct PacketPlaces {
  // Where the configuration, the packets and the work directory live,
  // settled before the configuration is read.
  FilePlaces places;
  // Directories. StartDir has no trailing '/'; WorkDir is StartDir + "/WORK".
  // StartDir is the directory the run started in, or the cache folder
  // when the run keeps its files in the XDG places.
  std::string StartDir;
  int StartDrive = 0;
  std::string WorkDir;

  std::vector<PacketEntry> PacketList;
  int CurrentPacket = 0;
  int ArchiveType = 0;
  ArchiveAttributes archive_attributes;
  // Upper-cased names of the files the packet (and an old reply packet)
  // put into the work directory: never taken for the companion program's
  // files, never copied to the program directory.
  std::set<std::string> PacketFileNames;
  // The packet's indexes kept in memory since its unpacking.
  HeldIndexes held_indexes;
  // The board's old reply packet was unpacked into this packet's run, so
  // the reply file holds its replies.
  bool OldRepliesUnpacked = false;
  bool PointerFileWritten = false;
};

// Who the open packet comes from, as its control file says.
struct BoardIdentity {
  std::string SysopName;
  std::string BbsId;
  // The identifier the control file gave when it was refused (not a plain
  // DOS-style name, or one an archiver would read as an option), else
  // empty; BbsId then comes from the packet's name.
  std::string RefusedBbsId;
  std::string WelcomeFile;
  std::string NewsFile;
  std::string GoodbyeFile;
  int DoorType = kDoorQMail;
};

// The open packet's conferences and users, and the long To, From and
// Subject values of its HEADERS.DAT by header offset.
struct ConferenceTables {
  ConferenceSlots ConferenceTable;
  int ConferenceLimit = 2;
  int PersonalConference = kPersonalSlot;
  int RepliesConference = kRepliesSlot;
  int CurrentConference = -1;
  // Messages marked for saving during this packet's run.
  int MarkedCount = 0;
  std::array<std::string, kUserInfoCount> UserInfoTable = MacroNamedUserInfo();
  std::map<std::uint32_t, ExtendedHeader> ExtendedHeaders;
};

struct PacketSession : PacketPlaces, BoardIdentity, ConferenceTables {};
