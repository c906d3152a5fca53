// The configuration record and the bytes of its binary file "QP-RDR.CFG":
// pure, no run state (core/config_file reads and writes the run's file).
// Everything that knows a setting may include it. The layout is fixed byte for byte (16-bit
// little-endian words, zero-terminated texts in fixed widths, no padding):
// 5673 bytes plus 46 for every tagline.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/colour_slot.h"
#include "core/status.h"

inline constexpr int kTaglineCapacity = 50;
inline constexpr int kTaglineWidth = 46;
inline constexpr int kHotKeyCount = 66;
inline constexpr int kHotKeyWidth = 73;
inline constexpr int kConfigFixedSize = 5673;
inline constexpr char kConfigFileName[] = "QP-RDR.CFG";
inline constexpr char kConfigVersion[] = "V1.20";
// The archiver commands a new configuration gets: extraction flat (paths
// junked) and never prompting, adding names without directories. While a
// ZIP command is the default, the reader does that job itself; a command
// the user set is run as written.
inline constexpr char kDefaultZipExtract[] = "unzip -o -j -qq";
inline constexpr char kDefaultZipAdd[] = "zip -j -q";
// True when a command is that default (blanks around it aside).
bool IsDefaultCommand(std::string_view command, std::string_view default_command);

struct ConfigRecord {
  std::array<std::uint8_t, 9> Version{'V', '1', '.', '2', '0', 0, 0, 0, 0};
  int UntaggedCount = 0;
  std::string UserName;  // up to 40 characters in memory, 26 bytes in the file
  int CurrentTagline = 1;
  std::string ArcExtract;
  std::string ArcAdd;
  std::string ZipExtract;
  std::string ZipAdd;
  std::string EditorCommand;
  std::string EditorOptions;
  std::string QuoteToEditor;
  std::array<std::uint16_t, kColourSlots> ColourTable = MakeDefaultColours();
  std::string QuoteFileName;
  std::string MessageFileName;
  std::string PacketDir;  // directories end with '/'
  std::string ReplyDir;
  std::string SaveDir;
  std::string ProgramDir;
  std::string AddressBookFile;
  int AutoTagline = 1;
  int SoundOn = 1;
  int SavePlace = 1;
  int ReadDirection = 3;
  int HeaderFormWhen = 0;
  int QuoteHeader = 0;
  int ShowCounts = 1;
  int PersonalAlert = 1;
  int RepliesInPacket = 1;
  int ReadAll = 0;
  int UnpackReplies = 1;
  int DirectVideo = 1;
  int WipeWork = 1;
  char SeparatorChar1 = '=';
  char SeparatorChar2 = '-';
  int QuoteStyle = 2;
  std::string QuotePrefix = ">";
  int TaglineOn = 1;
  int TaglineCount = 0;
  std::vector<std::string> TaglineTable;  // TaglineCount entries of up to 45 characters
  std::array<std::string, kHotKeyCount> HotKeyTable;

  // The attribute byte of a colour slot.
  std::uint8_t Colour(ColourSlot slot) const { return static_cast<std::uint8_t>(ColourTable[slot] & 0xFF); }

  static std::array<std::uint16_t, kColourSlots> MakeDefaultColours() {
    std::array<std::uint16_t, kColourSlots> colours;
    colours.fill(10);
    return colours;
  }
};

// The file's bytes for a record, and a record from bytes (what the two
// calls above do around the file); SerializeConfig is byte-exact.
std::string SerializeConfig(const ConfigRecord& config);
// Reads a record from the file's bytes over the values already in config,
// as the file reader does: fields the bytes do not reach keep their values,
// and a partly present field gets the bytes that are there. Returns false,
// with only the version field read and TaglineCount 0, when the version is
// not "V1.20". TaglineCount is kept within 0..50; the hot keys are still
// taken from where the file's own count puts them.
bool ParseConfig(std::string_view bytes, ConfigRecord& config);

// True when the record carries this release's version ("V1.20").
bool ConfigVersionMatches(const ConfigRecord& config);
// Reads the file at `path` over the values already in config, as
// ParseConfig does: kMissing when it cannot be opened (config untouched),
// kWrongVersion when it belongs to another release (only its version
// field read).
Status ReadConfigFile(const std::string& path, ConfigRecord& config);
