// The run-wide state of the program in one object, passed by reference to
// every operation: the configuration, the values each packet fills (board,
// user, door, conference and user information tables), the shared text
// line table, the console with its window stack and ANSI state, and the
// platform services. Nothing else in the program holds mutable state that
// outlives a call, except the flags that signal handlers set.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/file_places.h"
#include "core/run_hooks.h"
#include "packet/conference_record.h"
#include "packet/extended_headers.h"
#include "packet/message_content.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/system.h"
#include "platform/terminal.h"
#include "ui/ansi_state.h"
#include "ui/window_stack.h"

inline constexpr int kMaxPackets = 64;
// Messages per conference: the board decides how many it sends. The thread
// file keeps message indexes and name counts in signed 16-bit words.
inline constexpr int kMaxMessages = 32767;
inline constexpr int kTextLineCount = 200;
inline constexpr int kTextLineWidth = 82;  // 81 characters and a terminator
inline constexpr char kProductVersion[] = "1.38";

// The door that made the packet.
inline constexpr int kDoorQMail = 0;
inline constexpr int kDoorMarkMail = 1;
inline constexpr int kDoorTomCat = 2;

// Archive methods.
inline constexpr int kArchiveArc = 1;
inline constexpr int kArchiveZip = 2;

struct ScreenInfo {
  int width = 80;
  int height = 25;
  std::uint8_t start_attribute = 7;  // the attribute in effect at start
};

struct PacketEntry {
  std::string name;  // up to 8 characters, the file name before its first '.'
  std::uint16_t time = 0;
  std::uint16_t date = 0;
  std::uint16_t size = 0;  // kilobytes, rounded down
  std::string file_name;   // the name on disk, e.g. "demo.qwk"
};

class Program {
 public:
  Program(System& system, Terminal& terminal);

  System& system;
  Terminal& terminal;
  Console console;
  WindowStack windows;
  AnsiState ansi;
  bool multitasker_present = false;

  ConfigRecord config;
  ScreenInfo screen_info;
  int PacketListRows = 13;
  // The screen kept from start-up: the start screen, then the background.
  std::vector<Cell> ScreenBuffer;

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

  // Filled from each packet's control file.
  std::string BoardName;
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
  int ArchiveType = 0;
  int MarkedCount = 0;
  bool PointerFileWritten = false;
  // Upper-cased names of the files the packet (and an old reply packet)
  // put into the work directory: never taken for the companion program's
  // files, never copied to the program directory.
  std::set<std::string> PacketFileNames;
  // The board's old reply packet was unpacked into this packet's run, so
  // the reply file holds its replies.
  bool OldRepliesUnpacked = false;
  int MenuState = 3;

  // Switch settings that are not stored in the configuration.
  int EraseWork = 1;
  int QuickEntry = 0;
  int UseWorkAsIs = 0;
  int SysopMode = 0;
  int PlainTaglineMark = 0;

  ConferenceSlots ConferenceTable;
  int ConferenceLimit = 2;
  int PersonalConference = kPersonalSlot;
  int RepliesConference = kRepliesSlot;
  std::array<std::string, kUserInfoCount> UserInfoTable;

  // The shared line table (bulletins, new files) and the message in view:
  // its decoded text, whole, and the number of its lines.
  std::array<std::string, kTextLineCount> TextLines;
  MessageContent CurrentMessage;
  int MessageLineCount = 0;
  std::string CurrentTo;
  std::string CurrentFrom;
  // Long To, From and Subject values: HEADERS.DAT of the packet by header
  // offset, and those of the message in view (from there or from its QWKE
  // kludge lines; empty values where it has none).
  std::map<std::uint32_t, ExtendedHeader> ExtendedHeaders;
  ExtendedHeader CurrentExtended;
  int MessageConference = 0;
  int CurrentConference = -1;

  // The tagline mark; switch F turns its 0xFE marks into '*'.
  std::string TaglineMark = " \xFE QP 1.38 \xFE";

  ArchiveAttributes archive_attributes;

  // What the exit and the keyboard hand to the layers above.
  RunHooks hooks;

  // Set while FatalExit runs, so that an exit asked for from inside its own
  // key waits (Ctrl-C answered Y, a hang-up) cannot start it over again.
  bool exit_in_progress = false;
  // A row the exit shows below its code's message (the folder searched
  // when there is no mail); empty for none.
  std::string exit_detail;

  // True in the setup program, which shares the screens: ReadKey gives
  // Ctrl-C to its caller and only F3 of the global keys acts there.
  bool SetupMode = false;

  // Shorthands.
  std::uint8_t Colour(ColourSlot slot) const { return config.Colour(slot); }
  std::string& UserName() { return config.UserName; }
};
