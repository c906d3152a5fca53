#include "setup/default_config.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>

#include "core/exit_code.h"
#include "core/file_places.h"
#include "platform/byte_order.h"
#include "platform/dos_files.h"
#include "platform/system.h"
#include "setup/settings_table.h"

namespace fs = std::filesystem;

namespace {

// Text attribute: background in the high nibble, foreground in the low.
constexpr std::uint16_t Attr(int background, int foreground) {
  return static_cast<std::uint16_t>((background << 4) | foreground);
}

constexpr int kBlack = 0, kBlue = 1, kCyan = 3, kRed = 4, kLightGrey = 7;
constexpr int kLightGreen = 10, kLightCyan = 11, kLightRed = 12, kYellow = 14, kWhite = 15;

constexpr int kUserNameChars = 25;

// The widest line the setup program prints, so that an 80-column terminal
// never wraps it.
constexpr std::size_t kLineWidth = 79;
constexpr std::size_t kNameColumn = 18;

std::string UpperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string EnvOr(const System& system, const char* name, const std::string& fallback) {
  std::optional<std::string> value = system.GetEnv(name);
  return value && !value->empty() ? *value : fallback;
}

// Texts get a line of their own in the summary; numbers, single
// characters and the quote prefix share lines.
bool HasOwnLine(const Setting& setting) { return IsTextSetting(setting) && setting.kind != SettingKind::kPrefix; }

// The directory part of a file name ("" when it has none).
std::string DirectoryOf(const std::string& file_name) {
  std::size_t slash = file_name.rfind('/');
  return slash == std::string::npos ? std::string() : file_name.substr(0, slash + 1);
}

// Where the file keeps its tagline count (a 16-bit word), and the count
// there; a file too short to hold it counts as having none.
constexpr std::size_t kTaglineCountOffset = 853;

int TaglineCountInFile(const std::string& bytes) {
  if (bytes.size() < kTaglineCountOffset + 2) return 0;
  return static_cast<std::int16_t>(LittleEndian16(bytes.data() + kTaglineCountOffset));
}

// Packets, replies and saved text of a configuration in the XDG
// configuration folder go to the XDG data folder; everywhere else they go
// below the program directory, as they always did.
std::string DataDirFor(const System& system, const std::string& program_dir) {
  const PlacesChoice xdg = XdgPlaces(system);
  if (!xdg.problem.empty()) return program_dir;
  const fs::path given = fs::path(program_dir).lexically_normal();
  const fs::path config_folder = fs::path(xdg.places.program_dir).lexically_normal();
  std::error_code error;
  const bool same = given == config_folder || fs::equivalent(given, config_folder, error);
  return same ? xdg.places.data_dir : program_dir;
}

std::string CurrentProgramDir() {
  std::error_code error;
  std::string dir = fs::current_path(error).string();
  if (error || dir.empty()) return "";
  if (dir.back() != '/') dir += '/';
  return dir;
}

// Writes the defaults for a program directory without a configuration.
bool WriteDefaults(const ConfigRecord& config, const std::string& path, std::ostream& out, std::ostream& err) {
  std::string failed_dir;
  if (!CreateConfiguredDirectories(config, failed_dir)) {
    err << "qpconfig: cannot create the directory " << VisibleText(failed_dir) << "\n";
    return false;
  }
  if (!WriteFileAtomically(path, SerializeConfig(config)).ok()) {
    err << "qpconfig: cannot write " << VisibleText(path) << "\n";
    return false;
  }
  out << "qpconfig: wrote " << VisibleText(path) << " with these settings:\n" << DescribeConfig(config);
  for (const std::string& name : SettingsTooLong(config)) {
    err << "qpconfig: warning: " << name << " is too long for its field and was cut;\n"
        << "  use a program directory with a shorter path.\n";
  }
  return true;
}

}  // namespace

std::array<std::uint16_t, kColourSlots> DefaultColourTable() {
  return {
      // 0-11: the message header on blue: labels, date, To, From, subject,
      // number, reference, read state and flags, private mark, conference,
      // position and count.
      Attr(kBlue, kLightCyan), Attr(kBlue, kWhite), Attr(kBlue, kYellow), Attr(kBlue, kLightGreen),
      Attr(kBlue, kWhite), Attr(kBlue, kWhite), Attr(kBlue, kLightGrey), Attr(kBlue, kYellow),
      Attr(kBlue, kLightRed), Attr(kBlue, kLightGreen), Attr(kBlue, kWhite), Attr(kBlue, kWhite),
      // 12: message text; 13: the status line.
      Attr(kBlack, kLightGrey), Attr(kCyan, kBlack),
      // 14-16: address book (text, frame, title).
      Attr(kBlue, kWhite), Attr(kBlue, kLightCyan), Attr(kBlue, kYellow),
      // 17-19: archive format.
      Attr(kLightGrey, kBlack), Attr(kLightGrey, kBlue), Attr(kLightGrey, kRed),
      // 20-22: standard windows.
      Attr(kBlue, kWhite), Attr(kBlue, kLightCyan), Attr(kBlue, kYellow),
      // 23-25: help boxes.
      Attr(kCyan, kBlack), Attr(kCyan, kWhite), Attr(kCyan, kYellow),
      // 26-28: questions.
      Attr(kLightGrey, kBlack), Attr(kLightGrey, kBlue), Attr(kLightGrey, kRed),
      // 29-31: warnings.
      Attr(kRed, kWhite), Attr(kRed, kYellow), Attr(kRed, kWhite),
  };
}

ConfigRecord MakeDefaultConfig(const System& system, const std::string& program_dir) {
  ConfigRecord config;
  config.UserName = UpperCase(EnvOr(system, "USER", EnvOr(system, "LOGNAME", ""))).substr(0, kUserNameChars);
  config.ZipExtract = kDefaultZipExtract;
  config.ZipAdd = kDefaultZipAdd;
  config.ArcExtract = "arc xon";
  config.ArcAdd = "arc a";
  // Empty: the editor is chosen when it is started ($VISUAL, $EDITOR, then
  // one the system has), so a later EDITOR=nano is followed.
  config.EditorCommand.clear();
  config.EditorOptions.clear();
  // A reply's editor opens with the message quoted.
  config.QuoteToEditor = std::string(1, 'Y');
  config.QuoteFileName = "QUOTE.TXT";
  config.MessageFileName = "MSGTMP";
  config.ProgramDir = program_dir;
  const std::string data_dir = DataDirFor(system, program_dir);
  config.PacketDir = data_dir + "packets/";
  config.ReplyDir = data_dir + "replies/";
  config.SaveDir = data_dir + "saved/" + kSaveFilePattern;
  config.AddressBookFile = data_dir + "ADDRBOOK.DAT";
  config.ColourTable = DefaultColourTable();
  return config;
}

bool CreateConfiguredDirectories(const ConfigRecord& config, std::string& failed_dir) {
  for (const std::string& dir : {config.PacketDir, config.ReplyDir, DirectoryOf(config.SaveDir)}) {
    if (dir.empty()) continue;
    std::error_code error;
    fs::create_directories(dir, error);
    if (error || !fs::is_directory(dir)) {
      failed_dir = dir;
      return false;
    }
  }
  return true;
}

std::vector<std::string> SettingsTooLong(const ConfigRecord& config) {
  std::vector<std::string> names;
  for (const Setting& setting : Settings()) {
    if (IsTextSetting(setting) && (config.*setting.text).size() > static_cast<std::size_t>(setting.limit)) {
      names.push_back(setting.name);
    }
  }
  return names;
}

std::string DescribeConfig(const ConfigRecord& config) {
  std::ostringstream text;
  std::string shared_line;
  for (const Setting& setting : Settings()) {
    const std::string value = VisibleText(SettingValue(setting, config));
    if (HasOwnLine(setting)) {
      std::string name = "  " + std::string(setting.name);
      if (kNameColumn + value.size() > kLineWidth) {
        text << name << "\n      " << value << "\n";
        continue;
      }
      if (!value.empty()) name.resize(kNameColumn, ' ');
      text << name << value << "\n";
      continue;
    }
    std::string item = std::string(setting.name) + " " + (setting.number ? value : "\"" + value + "\"");
    if (!shared_line.empty() && shared_line.size() + 3 + item.size() > kLineWidth) {
      text << shared_line << "\n";
      shared_line.clear();
    }
    shared_line += (shared_line.empty() ? "  " : "   ") + item;
  }
  if (!shared_line.empty()) text << shared_line << "\n";

  std::string colours = "  Colours";
  for (std::uint16_t colour : config.ColourTable) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", colour & 0xFF);
    if (colours.size() + 3 > kLineWidth) {
      text << colours << "\n";
      colours = "         ";
    }
    colours += hex;
  }
  text << colours << "\n";
  for (int i = 0; i < config.TaglineCount && i < static_cast<int>(config.TaglineTable.size()); ++i) {
    text << "  Tagline " << i + 1 << ": " << VisibleText(config.TaglineTable[i]) << "\n";
  }
  for (int entry = 0; entry < kHotKeyCount; ++entry) {
    if (!config.HotKeyTable[entry].empty()) {
      text << "  Hot key " << entry << ": " << VisibleText(config.HotKeyTable[entry]) << "\n";
    }
  }
  return text.str();
}

ConfigFile LoadConfigFile(const std::string& path) {
  ConfigFile file;
  std::string bytes;
  std::error_code error;
  if (!fs::exists(path, error)) {
    file.state = error ? ConfigFileState::kUnreadable : ConfigFileState::kMissing;
    return file;
  }
  if (!ReadWholeFile(path, bytes).ok()) {
    file.state = ConfigFileState::kUnreadable;
    file.problem = "cannot be read";
    return file;
  }
  ConfigRecord read;
  if (!ParseConfig(bytes, read)) {
    file.state = ConfigFileState::kOtherVersion;
    file.problem = "is not a configuration of version " + std::string(kConfigVersion);
    return file;
  }
  file.record = read;
  // The size the file's own tagline count calls for; a damaged count that
  // does not fit the file shows here too.
  const int count_in_file = TaglineCountInFile(bytes);
  const std::size_t expected = kConfigFixedSize + static_cast<std::size_t>(count_in_file) * kTaglineWidth;
  if (bytes.size() != expected || count_in_file > kTaglineCapacity) {
    file.state = ConfigFileState::kDamaged;
    file.problem = "is damaged: it is " + std::to_string(bytes.size()) + " bytes long where " +
                   std::to_string(expected) + " were expected for " + std::to_string(count_in_file) + " taglines";
    return file;
  }
  file.state = ConfigFileState::kGood;
  return file;
}

SetupConfigPath ChooseSetupConfigPath(const System& system) {
  SetupConfigPath chosen;
  const std::string current = CurrentProgramDir();
  if (current.empty()) {
    chosen.problem = "cannot tell the current directory";
    return chosen;
  }
  const PlacesChoice choice = ChooseFilePlaces(system, current);
  std::string program_dir = current;
  if (choice.places.kind == PlacesKind::kXdg) {
    chosen.problem = choice.problem.empty() ? MakeFilePlaces(choice.places) : choice.problem;
    if (!chosen.problem.empty()) return chosen;
    program_dir = choice.places.program_dir;
  }
  chosen.path = ResolveFileName(program_dir + kConfigFileName);
  return chosen;
}

int EnsureConfigFile(const System& system, const std::string& path, std::ostream& out, std::ostream& err) {
  if (LoadConfigFile(path).state != ConfigFileState::kMissing) return 0;
  return WriteDefaults(MakeDefaultConfig(system, DirectoryOf(path)), path, out, err) ? 0 : 1;
}

int RunSetup(const System& system, std::ostream& out, std::ostream& err) {
  const SetupConfigPath chosen = ChooseSetupConfigPath(system);
  if (!chosen.problem.empty()) {
    err << "qpconfig: " << VisibleText(chosen.problem) << "\n";
    return ExitStatus(ExitCode::kNoFolders);
  }
  const std::string& path = chosen.path;
  const ConfigFile file = LoadConfigFile(path);
  switch (file.state) {
    case ConfigFileState::kMissing:
      return EnsureConfigFile(system, path, out, err);
    case ConfigFileState::kGood:
      out << "qpconfig: " << VisibleText(path) << " exists and is left as it is.\n"
          << DescribeConfig(file.record)
          << "To change them, run qpconfig in a terminal (or press F2 in the reader),\n"
             "or delete the file to have qpconfig write a new one with the defaults.\n";
      return 0;
    default:
      err << "qpconfig: " << VisibleText(path) << "\n  " << (file.problem.empty() ? "cannot be read" : file.problem)
          << "; it is left as it is.\n";
      return 1;
  }
}
