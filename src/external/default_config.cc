// The settings qpconfig writes when there is no configuration yet, and the
// dialogue that changes the settings of an existing one.
#include "external/default_config.h"

#include <cctype>
#include <filesystem>
#include <istream>
#include <optional>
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

// Field widths of the file, in characters (the byte after them is the
// terminator).
constexpr int kUserNameChars = 25;
constexpr int kPathChars = 63;
constexpr int kEditorOptionsChars = 45;
constexpr int kYesNoChars = 1;
constexpr int kFileNameChars = 12;
constexpr int kQuotePrefixChars = 3;

// The widest line the setup program prints, so that an 80-column terminal
// never wraps it.
constexpr std::size_t kLineWidth = 79;
constexpr std::size_t kNameColumn = 18;
constexpr char kSaveFilePattern[] = "@CONF@.TXT";

std::string UpperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string EnvOr(const System& system, const char* name, const std::string& fallback) {
  std::optional<std::string> value = system.GetEnv(name);
  return value && !value->empty() ? *value : fallback;
}

// How a setting is shown, checked and edited.
enum class Kind {
  kText,          // any text that fits
  kOptionalText,  // may also be emptied with a single "-"
  kYesNo,         // "Y" or "N"
  kDirectory,     // a full path that ends with '/' and must exist
  kSaveFile,      // a full file name whose directory must exist
  kPath,          // a full file name
  kPrefix,        // taken as typed, blanks included
  kFixed,         // shown, never asked (the reader sets it)
  kNumber,        // a switch with a range of values
};

struct Setting {
  const char* name;
  Kind kind;
  std::string ConfigRecord::*text;
  int ConfigRecord::*number;
  int limit;   // characters of a text, the highest value of a number
  int lowest;  // the lowest value of a number
  const char* meaning;
};

constexpr Setting TextSetting(const char* name, Kind kind, std::string ConfigRecord::*field, int limit) {
  return {name, kind, field, nullptr, limit, 0, ""};
}

constexpr Setting NumberSetting(const char* name, int ConfigRecord::*field, int lowest, int highest,
                                const char* meaning) {
  return {name, Kind::kNumber, nullptr, field, highest, lowest, meaning};
}

// The settings the setup program shows, in the order it asks for them.
constexpr std::array kSettings = {
    TextSetting("UserName", Kind::kText, &ConfigRecord::UserName, kUserNameChars),
    TextSetting("ArcExtract", Kind::kOptionalText, &ConfigRecord::ArcExtract, kPathChars),
    TextSetting("ArcAdd", Kind::kOptionalText, &ConfigRecord::ArcAdd, kPathChars),
    TextSetting("ZipExtract", Kind::kText, &ConfigRecord::ZipExtract, kPathChars),
    TextSetting("ZipAdd", Kind::kText, &ConfigRecord::ZipAdd, kPathChars),
    TextSetting("EditorCommand", Kind::kText, &ConfigRecord::EditorCommand, kPathChars),
    TextSetting("EditorOptions", Kind::kOptionalText, &ConfigRecord::EditorOptions, kEditorOptionsChars),
    TextSetting("QuoteToEditor", Kind::kYesNo, &ConfigRecord::QuoteToEditor, kYesNoChars),
    TextSetting("QuoteFileName", Kind::kText, &ConfigRecord::QuoteFileName, kFileNameChars),
    TextSetting("MessageFileName", Kind::kText, &ConfigRecord::MessageFileName, kFileNameChars),
    TextSetting("PacketDir", Kind::kDirectory, &ConfigRecord::PacketDir, kPathChars),
    TextSetting("ReplyDir", Kind::kDirectory, &ConfigRecord::ReplyDir, kPathChars),
    TextSetting("SaveDir", Kind::kSaveFile, &ConfigRecord::SaveDir, kPathChars),
    TextSetting("ProgramDir", Kind::kFixed, &ConfigRecord::ProgramDir, kPathChars),
    TextSetting("AddressBookFile", Kind::kPath, &ConfigRecord::AddressBookFile, kPathChars),
    NumberSetting("SoundOn", &ConfigRecord::SoundOn, 0, 1, "(1 on, 0 off)"),
    NumberSetting("SavePlace", &ConfigRecord::SavePlace, 0, 2, "(0 never, 1 always, 2 ask)"),
    NumberSetting("ReadDirection", &ConfigRecord::ReadDirection, 2, 3, "(3 forward, 2 reverse)"),
    NumberSetting("QuoteStyle", &ConfigRecord::QuoteStyle, 0, 2, "(0 none, 1 QuotePrefix, 2 initials)"),
    TextSetting("QuotePrefix", Kind::kPrefix, &ConfigRecord::QuotePrefix, kQuotePrefixChars),
    NumberSetting("UnpackReplies", &ConfigRecord::UnpackReplies, 0, 3,
                  "(0 never, 1 always, 2 ask, 3 if not older)"),
    NumberSetting("RepliesInPacket", &ConfigRecord::RepliesInPacket, 0, 2, "(0 never, 1 always, 2 ask)"),
    NumberSetting("WipeWork", &ConfigRecord::WipeWork, 0, 1, "(1 remove the work directory, 0 keep it)"),
};

bool IsText(const Setting& setting) { return setting.kind != Kind::kNumber; }

// Texts get a line of their own in the summary; switches and the quote
// prefix share lines.
bool HasOwnLine(const Setting& setting) { return IsText(setting) && setting.kind != Kind::kPrefix; }

bool NeedsFullPath(Kind kind) { return kind == Kind::kDirectory || kind == Kind::kSaveFile || kind == Kind::kPath; }

std::string ShownValue(const Setting& setting, const ConfigRecord& config) {
  return IsText(setting) ? config.*setting.text : std::to_string(config.*setting.number);
}

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// The directory part of a file name ("" when it has none).
std::string DirectoryOf(const std::string& file_name) {
  std::size_t slash = file_name.rfind('/');
  return slash == std::string::npos ? std::string() : file_name.substr(0, slash + 1);
}

bool IsDirectory(const std::string& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

std::string CurrentProgramDir() {
  std::error_code error;
  std::string dir = fs::current_path(error).string();
  if (error || dir.empty()) return "";
  if (dir.back() != '/') dir += '/';
  return dir;
}

bool HasControlCharacters(const std::string& text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return true;
  }
  return false;
}

// What an answer for a text setting becomes: the value to store, or why it
// is asked again.
struct TextCheck {
  std::string value;
  std::string refusal;
};

TextCheck CheckText(const Setting& setting, std::string answer) {
  if (HasControlCharacters(answer)) return {"", "Control characters are not allowed."};
  if (setting.kind == Kind::kYesNo) {
    answer = UpperCase(answer);
    if (answer != "Y" && answer != "N") return {"", "Answer Y or N."};
  }
  if (setting.kind == Kind::kDirectory) answer = WithSlash(answer);
  // The save setting is the file name offered, not a directory: a
  // directory given here gets the usual name for each conference.
  if (setting.kind == Kind::kSaveFile && (answer.back() == '/' || IsDirectory(answer))) {
    answer = WithSlash(answer) + kSaveFilePattern;
  }
  if (answer.size() > static_cast<std::size_t>(setting.limit)) {
    return {"", "Too long: " + std::string(setting.name) + " holds at most " + std::to_string(setting.limit) +
                    " characters."};
  }
  // The reader runs in its work directory, so a relative path would not
  // mean there what it means here.
  if (NeedsFullPath(setting.kind) && answer.front() != '/') return {"", "Give the full path, starting with /."};
  return {answer, ""};
}

// The directory a text setting needs, if any.
std::string NeededDirectory(const Setting& setting, const std::string& value) {
  if (setting.kind == Kind::kDirectory) return value;
  if (setting.kind == Kind::kSaveFile) return DirectoryOf(value);
  return "";
}

// The prompt for one setting, with its current value in brackets; a value
// too long for one line goes on a line of its own.
std::string PromptFor(const Setting& setting, const std::string& current) {
  std::string head = "  " + std::string(setting.name);
  if (*setting.meaning) head += " " + std::string(setting.meaning);
  std::string prompt = head + " [" + current + "]: ";
  return prompt.size() <= kLineWidth ? prompt : head + "\n    [" + current + "]: ";
}

// A line-by-line conversation on two streams.
class Dialogue {
 public:
  Dialogue(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

  // The next answer without its line end; false at end of input.
  bool ReadAnswer(std::string& answer) {
    if (!std::getline(in_, answer)) return false;
    if (!answer.empty() && answer.back() == '\r') answer.pop_back();
    return true;
  }

  // true for yes, false for no, nothing at end of input.
  std::optional<bool> AskYesNo(const std::string& question, bool by_default) {
    for (;;) {
      out_ << question << std::flush;
      std::string answer;
      if (!ReadAnswer(answer)) return std::nullopt;
      answer = UpperCase(Trimmed(answer));
      if (answer.empty()) return by_default;
      if (answer == "Y" || answer == "YES") return true;
      if (answer == "N" || answer == "NO") return false;
    }
  }

  // Asks for one setting until an answer is taken; false at end of input.
  bool AskSetting(const Setting& setting, ConfigRecord& config) {
    return IsText(setting) ? AskText(setting, config) : AskNumber(setting, config);
  }

 private:
  bool AskText(const Setting& setting, ConfigRecord& config) {
    std::string& value = config.*setting.text;
    for (;;) {
      out_ << PromptFor(setting, value) << std::flush;
      std::string answer;
      if (!ReadAnswer(answer)) return false;
      if (setting.kind != Kind::kPrefix) answer = Trimmed(answer);
      if (answer.empty()) return true;
      if (setting.kind == Kind::kOptionalText && answer == "-") {
        value.clear();
        return true;
      }
      TextCheck check = CheckText(setting, answer);
      if (!check.refusal.empty()) {
        Refuse(check.refusal);
        continue;
      }
      std::optional<bool> ready = MakeSureDirectoryExists(NeededDirectory(setting, check.value));
      if (!ready) return false;
      if (!*ready) continue;
      value = check.value;
      return true;
    }
  }

  bool AskNumber(const Setting& setting, ConfigRecord& config) {
    int& value = config.*setting.number;
    for (;;) {
      out_ << PromptFor(setting, std::to_string(value)) << std::flush;
      std::string answer;
      if (!ReadAnswer(answer)) return false;
      answer = Trimmed(answer);
      if (answer.empty()) return true;
      std::optional<int> number = SmallNumber(answer);
      if (number && *number >= setting.lowest && *number <= setting.limit) {
        value = *number;
        return true;
      }
      Refuse("Give a number from " + std::to_string(setting.lowest) + " to " + std::to_string(setting.limit) + ".");
    }
  }

  static std::optional<int> SmallNumber(const std::string& text) {
    if (text.empty() || text.size() > 4) return std::nullopt;
    for (char c : text) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    }
    return std::stoi(text);
  }

  // true when the directory is there (or none is needed), false when the
  // setting is to be asked again, nothing at end of input.
  std::optional<bool> MakeSureDirectoryExists(const std::string& dir) {
    if (dir.empty() || IsDirectory(dir)) return true;
    std::error_code error;
    if (fs::exists(dir, error)) {
      Refuse(dir + " is not a directory.");
      return false;
    }
    out_ << "    " << dir << " does not exist.\n";
    std::optional<bool> create = AskYesNo("    Create it? [Y/n] ", true);
    if (!create || !*create) return create;
    fs::create_directories(dir, error);
    if (error || !IsDirectory(dir)) {
      Refuse("Cannot create " + dir + ".");
      return false;
    }
    return true;
  }

  void Refuse(const std::string& reason) { out_ << "    " << reason << "\n"; }

  std::istream& in_;
  std::ostream& out_;
};

constexpr char kEditingHelp[] =
    "Enter keeps the value in brackets; a single - empties ArcExtract, ArcAdd or\n"
    "EditorOptions; Ctrl-D stops without saving anything.\n";

// Reads an existing configuration file; false when it cannot be read or
// is not of this version.
bool LoadConfig(const std::string& path, ConfigRecord& config) {
  std::string bytes;
  return ReadWholeFile(path, bytes) && ParseConfig(bytes, config);
}

std::string FileNameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Offers the dialogue for a configuration already in the file at `path`
// and saves the result when asked.
int OfferChanges(const ConfigRecord& config, const std::string& path, std::istream& in, std::ostream& out,
                 std::ostream& err) {
  const std::string name = FileNameOf(path);
  std::optional<bool> change = Dialogue(in, out).AskYesNo("Change settings? [y/N] ", false);
  if (!change) out << "\n";
  if (!change || !*change) return 0;

  ConfigRecord edited = config;
  switch (EditSettings(edited, in, out)) {
    case EditOutcome::kEndOfInput:
      out << "\nqpconfig: end of input; " << name << " is left as it is.\n";
      return 0;
    case EditOutcome::kDiscard:
      out << "qpconfig: nothing saved; " << name << " is left as it is.\n";
      return 0;
    case EditOutcome::kSave:
      break;
  }
  if (!WriteFileAtomically(path, SerializeConfig(edited))) {
    err << "qpconfig: cannot write " << path << "\n  It is left as it was.\n";
    return 1;
  }
  out << "qpconfig: saved the settings in " << name << ".\n";
  return 0;
}

// Writes the defaults for a program directory without a configuration.
bool WriteDefaults(const ConfigRecord& config, const std::string& path, std::ostream& out, std::ostream& err) {
  std::string failed_dir;
  if (!CreateConfiguredDirectories(config, failed_dir)) {
    err << "qpconfig: cannot create the directory " << failed_dir << "\n";
    return false;
  }
  if (!WriteFileAtomically(path, SerializeConfig(config))) {
    err << "qpconfig: cannot write " << path << "\n";
    return false;
  }
  out << "qpconfig: wrote " << path << " with these settings:\n" << DescribeConfig(config);
  for (const std::string& name : SettingsTooLong(config)) {
    err << "qpconfig: warning: " << name << " is too long for its field and was cut;\n"
        << "  use a program directory with a shorter path.\n";
  }
  return true;
}

// Everything but the final pause.
int SetUp(const System& system, std::istream& in, std::ostream& out, std::ostream& err, bool interactive) {
  const std::string program_dir = CurrentProgramDir();
  if (program_dir.empty()) {
    err << "qpconfig: cannot tell the current directory\n";
    return 1;
  }
  const std::string path = ResolveFileName(program_dir + kConfigFileName);

  std::error_code error;
  const bool exists = fs::exists(path, error);
  if (error) {
    err << "qpconfig: cannot look for " << path << "\n";
    return 1;
  }
  ConfigRecord config;
  if (exists) {
    if (!LoadConfig(path, config)) {
      err << "qpconfig: " << path << "\n  is not a configuration of version " << kConfigVersion
          << "; it is left as it is.\n";
      return 1;
    }
    if (!interactive) {
      out << "qpconfig: " << path << " exists and is left as it is.\n"
          << DescribeConfig(config)
          << "To change them, run qpconfig in a terminal (or press F2 in the reader),\n"
             "or delete the file to have qpconfig write a new one with the defaults.\n";
      return 0;
    }
    out << "qpconfig: the settings in " << path << ":\n" << DescribeConfig(config);
  } else {
    config = MakeDefaultConfig(system, program_dir);
    if (!WriteDefaults(config, path, out, err)) return 1;
    if (!interactive) return 0;
  }
  return OfferChanges(config, path, in, out, err);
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
  config.SaveDir = program_dir + "saved/" + kSaveFilePattern;
  config.AddressBookFile = program_dir + "ADDRBOOK.DAT";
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
  for (const Setting& setting : kSettings) {
    if (IsText(setting) && (config.*setting.text).size() > static_cast<std::size_t>(setting.limit)) {
      names.push_back(setting.name);
    }
  }
  return names;
}

std::string DescribeConfig(const ConfigRecord& config) {
  std::ostringstream text;
  std::string shared_line;
  for (const Setting& setting : kSettings) {
    const std::string value = ShownValue(setting, config);
    if (HasOwnLine(setting)) {
      std::string name = "  " + std::string(setting.name);
      if (!value.empty()) name.resize(kNameColumn, ' ');
      text << name << (name.size() + value.size() <= kLineWidth ? "" : "\n      ") << value << "\n";
      continue;
    }
    std::string item = std::string(setting.name) + " " + (IsText(setting) ? "\"" + value + "\"" : value);
    if (!shared_line.empty() && shared_line.size() + 3 + item.size() > kLineWidth) {
      text << shared_line << "\n";
      shared_line.clear();
    }
    shared_line += (shared_line.empty() ? "  " : "   ") + item;
  }
  if (!shared_line.empty()) text << shared_line << "\n";
  return text.str();
}

EditOutcome EditSettings(ConfigRecord& config, std::istream& in, std::ostream& out) {
  Dialogue dialogue(in, out);
  out << kEditingHelp;
  for (const Setting& setting : kSettings) {
    if (setting.kind == Kind::kFixed) continue;
    if (!dialogue.AskSetting(setting, config)) return EditOutcome::kEndOfInput;
  }
  out << "\n" << DescribeConfig(config);
  std::optional<bool> save = dialogue.AskYesNo("Save these settings? [Y/n] ", true);
  if (!save) return EditOutcome::kEndOfInput;
  return *save ? EditOutcome::kSave : EditOutcome::kDiscard;
}

int RunSetup(const System& system, std::istream& in, std::ostream& out, std::ostream& err, bool interactive) {
  const int status = SetUp(system, in, out, err, interactive);
  if (interactive && status != 0) {
    // The reader takes the screen back as soon as this program ends.
    out << "Press Enter to continue." << std::flush;
    std::string ignored;
    std::getline(in, ignored);
  }
  return status;
}
