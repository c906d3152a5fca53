// The settings qpconfig writes when there is no configuration yet.
#include "external/default_config.h"

#include <cctype>
#include <filesystem>
#include <ostream>
#include <sstream>

#include "platform/dos_files.h"
#include "platform/system.h"

namespace fs = std::filesystem;

namespace {

// Text attribute: background in the high nibble, foreground in the low.
constexpr std::uint16_t Attr(int background, int foreground) {
  return static_cast<std::uint16_t>((background << 4) | foreground);
}

constexpr int kBlack = 0, kBlue = 1, kCyan = 3, kRed = 4, kLightGrey = 7;
constexpr int kLightGreen = 10, kLightCyan = 11, kLightRed = 12, kYellow = 14, kWhite = 15;

// Field widths of the file, for the texts a new configuration fills.
constexpr int kUserNameChars = 25;
constexpr int kPathChars = 63;
constexpr int kEditorChars = 63;
constexpr int kFileNameChars = 12;

std::string UpperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string EnvOr(const System& system, const char* name, const std::string& fallback) {
  std::optional<std::string> value = system.GetEnv(name);
  return value && !value->empty() ? *value : fallback;
}

struct TextSetting {
  const char* name;
  const std::string* value;
  std::size_t limit;
};

std::vector<TextSetting> TextSettings(const ConfigRecord& c) {
  return {{"UserName", &c.UserName, kUserNameChars},
          {"ArcExtract", &c.ArcExtract, kPathChars},
          {"ArcAdd", &c.ArcAdd, kPathChars},
          {"ZipExtract", &c.ZipExtract, kPathChars},
          {"ZipAdd", &c.ZipAdd, kPathChars},
          {"EditorCommand", &c.EditorCommand, kEditorChars},
          {"QuoteFileName", &c.QuoteFileName, kFileNameChars},
          {"MessageFileName", &c.MessageFileName, kFileNameChars},
          {"PacketDir", &c.PacketDir, kPathChars},
          {"ReplyDir", &c.ReplyDir, kPathChars},
          {"SaveDir", &c.SaveDir, kPathChars},
          {"ProgramDir", &c.ProgramDir, kPathChars},
          {"AddressBookFile", &c.AddressBookFile, kPathChars}};
}

// The directory part of the save file name (it may hold "@CONF@" in its
// file name only).
std::string SaveDirectory(const ConfigRecord& config) {
  std::size_t slash = config.SaveDir.rfind('/');
  return slash == std::string::npos ? std::string() : config.SaveDir.substr(0, slash + 1);
}

std::string CurrentProgramDir() {
  std::error_code error;
  std::string dir = fs::current_path(error).string();
  if (error || dir.empty()) return "";
  if (dir.back() != '/') dir += '/';
  return dir;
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
  // Extraction is flat (paths junked) and never prompts; adding stores
  // names without directories.
  config.ZipExtract = "unzip -o -j -qq";
  config.ZipAdd = "zip -j -q";
  config.ArcExtract = "arc xon";
  config.ArcAdd = "arc a";
  config.EditorCommand = EnvOr(system, "VISUAL", EnvOr(system, "EDITOR", "vi"));
  config.EditorOptions.clear();
  config.QuoteToEditor = std::string(1, 'N');
  config.QuoteFileName = "QUOTE.TXT";
  config.MessageFileName = "MSGTMP";
  config.ProgramDir = program_dir;
  config.PacketDir = program_dir + "packets/";
  config.ReplyDir = program_dir + "replies/";
  config.SaveDir = program_dir + "saved/@CONF@.TXT";
  config.AddressBookFile = program_dir + "ADDRBOOK.DAT";
  config.ColourTable = DefaultColourTable();
  return config;
}

bool CreateConfiguredDirectories(const ConfigRecord& config, std::string& failed_dir) {
  for (const std::string& dir : {config.PacketDir, config.ReplyDir, SaveDirectory(config)}) {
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
  for (const TextSetting& setting : TextSettings(config)) {
    if (setting.value->size() > setting.limit) names.push_back(setting.name);
  }
  return names;
}

std::string DescribeConfig(const ConfigRecord& config) {
  std::ostringstream text;
  for (const TextSetting& setting : TextSettings(config)) {
    text << "  " << setting.name << std::string(18 - std::string(setting.name).size(), ' ') << *setting.value
         << "\n";
  }
  return text.str();
}

int RunSetup(const System& system, std::ostream& out, std::ostream& err) {
  std::error_code error;
  const std::string program_dir = CurrentProgramDir();
  if (program_dir.empty()) {
    err << "qpconfig: cannot tell the current directory\n";
    return 1;
  }
  const std::string path = ResolveFileName(program_dir + kConfigFileName);

  if (fs::exists(path, error)) {
    std::string bytes;
    ConfigRecord existing;
    if (!ReadWholeFile(path, bytes) || !ParseConfig(bytes, existing)) {
      err << "qpconfig: " << path << " is not a configuration of version " << kConfigVersion
          << "; it is left as it is.\n";
      return 1;
    }
    out << "qpconfig: " << path << " exists and is left as it is.\n"
        << DescribeConfig(existing)
        << "Settings are not edited here: change them in the reader (switches) or delete the file\n"
           "to have qpconfig write a new one with the defaults.\n";
    return 0;
  }

  ConfigRecord config = MakeDefaultConfig(system, program_dir);
  std::string failed_dir;
  if (!CreateConfiguredDirectories(config, failed_dir)) {
    err << "qpconfig: cannot create the directory " << failed_dir << "\n";
    return 1;
  }
  if (!WriteFileAtomically(path, SerializeConfig(config))) {
    err << "qpconfig: cannot write " << path << "\n";
    return 1;
  }
  out << "qpconfig: wrote " << path << " with these settings:\n" << DescribeConfig(config);
  for (const std::string& name : SettingsTooLong(config)) {
    err << "qpconfig: warning: " << name
        << " is too long for its field and was cut; use a program directory with a shorter path.\n";
  }
  return 0;
}
