/*
 * Describes each configuration field once, as a Setting with its name, kind, group, one pointer to
 * its ConfigRecord member and the limits that hold for it. Settings builds that table on first
 * use. SettingValue turns an entry into text, and SetSetting checks typed input against it,
 * dispatching on which member pointer is set and writing the record only when the input passes.
 * Each setter returns an empty string on success and a message for the user otherwise. VisibleText
 * escapes bytes a terminal would act on before the text is printed.
 */
#include "setup/settings_table.h"

#include <cctype>
#include <cstdio>
#include <filesystem>

namespace {

// The widest value each text field may hold, in characters. SetText refuses anything longer, and
// SettingsTooLong checks the same limits for a default configuration.
constexpr int kUserNameChars = 25;
constexpr int kPathChars = 63;
constexpr int kEditorOptionsChars = 45;
constexpr int kYesNoChars = 1;
constexpr int kFileNameChars = 12;
constexpr int kQuotePrefixChars = 3;

using Kind = SettingKind;
using Group = SettingGroup;

// Only the text pointer is set; the other two stay null. That is how IsTextSetting, SettingValue
// and SetSetting tell the kinds apart.
Setting Text(const char* name, Kind kind, Group group, std::string ConfigRecord::*field, int limit) {
  return {name, kind, group, field, nullptr, nullptr, limit, 0, ""};
}

// The highest allowed number is kept in limit, the lowest in lowest.
Setting Number(const char* name, int ConfigRecord::*field, int lowest, int highest, const char* meaning) {
  return {name, Kind::kNumber, Group::kSwitches, nullptr, field, nullptr, highest, lowest, meaning};
}

Setting Character(const char* name, char ConfigRecord::*field, const char* meaning) {
  return {name, Kind::kCharacter, Group::kSwitches, nullptr, nullptr, field, 1, 0, meaning};
}

// Counts bytes below 0x20 and DEL; bytes from 0x80 up pass.
bool HasControlCharacters(const std::string& text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return true;
  }
  return false;
}

// Strips spaces only: "  ab " becomes "ab", and a value of only spaces becomes empty.
std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The error_code overload gives false for a missing or unreadable path instead of throwing.
bool IsDirectory(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

bool NeedsFullPath(Kind kind) { return kind == Kind::kDirectory || kind == Kind::kSaveFile || kind == Kind::kPath; }

std::string SetText(const Setting& setting, std::string value, ConfigRecord& config) {
  // A quote prefix is not trimmed, so a prefix such as " > " is stored with its spaces.
  if (setting.kind != Kind::kPrefix) value = Trimmed(value);
  if (HasControlCharacters(value)) return "Control characters are not allowed.";
  const bool may_be_empty = setting.kind == Kind::kOptionalText || setting.kind == Kind::kPrefix ||
                            setting.kind == Kind::kPath;
  // Kinds that may not be empty stop here. This way value[0] and value.back() below always have a
  // character to read for kYesNo, kDirectory and kSaveFile.
  if (value.empty() && !may_be_empty) return std::string(setting.name) + " may not be empty.";
  if (setting.kind == Kind::kYesNo) {
    value = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])))) + value.substr(1);
    // "y" becomes "Y" and passes; "yes" becomes "Yes" and is refused.
    if (value != "Y" && value != "N") return "Answer Y or N.";
  }
  // "/tmp/in" is stored as "/tmp/in/".
  if (setting.kind == Kind::kDirectory && value.back() != '/') value += '/';
  // The save setting is the file name offered, not a directory: a
  // directory given here gets the usual name for each conference.
  if (setting.kind == Kind::kSaveFile && (value.back() == '/' || IsDirectory(value))) {
    if (value.back() != '/') value += '/';
    value += kSaveFilePattern;
  }
  // Checked after the slash and the save pattern are added, so the stored value, not the typed
  // one, must fit.
  if (value.size() > static_cast<std::size_t>(setting.limit)) {
    return "Too long: " + std::string(setting.name) + " holds at most " + std::to_string(setting.limit) +
           " characters.";
  }
  // The reader runs in its work directory, so a relative path would not
  // mean there what it means here.
  if (NeedsFullPath(setting.kind) && !value.empty() && value.front() != '/') {
    return "Give the full path, starting with /.";
  }
  // Reached only when every check has passed; on any earlier return the record is unchanged.
  config.*setting.text = value;
  return "";
}

std::string SetNumber(const Setting& setting, const std::string& typed, ConfigRecord& config) {
  const std::string text = Trimmed(typed);
  // At most five digits keep stoi within int, 99999 at most. No sign is accepted, so negative
  // input fails as not digits, and the -1 it gets is never stored.
  bool digits = !text.empty() && text.size() <= 5;
  for (char c : text) digits = digits && std::isdigit(static_cast<unsigned char>(c));
  const int value = digits ? std::stoi(text) : -1;
  // limit holds the highest value here. For example, "2" for SoundOn (0 to 1) is refused.
  if (!digits || value < setting.lowest || value > setting.limit) {
    return std::string(setting.name) + ": give a number from " + std::to_string(setting.lowest) + " to " +
           std::to_string(setting.limit) + ".";
  }
  config.*setting.number = value;
  return "";
}

std::string SetCharacter(const Setting& setting, const std::string& typed, ConfigRecord& config) {
  // The input is not trimmed, so a single space is a valid separator character.
  if (typed.size() != 1 || HasControlCharacters(typed)) {
    return std::string(setting.name) + ": give one character (not a control character).";
  }
  config.*setting.character = typed[0];
  return "";
}

}  // namespace

const std::vector<Setting>& Settings() {
  // A function-local static, built once on the first call. Its order is the order in which
  // DescribeConfig prints the settings.
  static const std::vector<Setting> settings = {
      Text("UserName", Kind::kText, Group::kFiles, &ConfigRecord::UserName, kUserNameChars),
      Text("PacketDir", Kind::kDirectory, Group::kFiles, &ConfigRecord::PacketDir, kPathChars),
      Text("ReplyDir", Kind::kDirectory, Group::kFiles, &ConfigRecord::ReplyDir, kPathChars),
      Text("SaveDir", Kind::kSaveFile, Group::kFiles, &ConfigRecord::SaveDir, kPathChars),
      Text("ProgramDir", Kind::kFixed, Group::kFiles, &ConfigRecord::ProgramDir, kPathChars),
      Text("AddressBookFile", Kind::kPath, Group::kFiles, &ConfigRecord::AddressBookFile, kPathChars),
      Text("QuoteFileName", Kind::kText, Group::kFiles, &ConfigRecord::QuoteFileName, kFileNameChars),
      Text("MessageFileName", Kind::kText, Group::kFiles, &ConfigRecord::MessageFileName, kFileNameChars),
      Text("ArcExtract", Kind::kOptionalText, Group::kPrograms, &ConfigRecord::ArcExtract, kPathChars),
      Text("ArcAdd", Kind::kOptionalText, Group::kPrograms, &ConfigRecord::ArcAdd, kPathChars),
      Text("ZipExtract", Kind::kText, Group::kPrograms, &ConfigRecord::ZipExtract, kPathChars),
      Text("ZipAdd", Kind::kText, Group::kPrograms, &ConfigRecord::ZipAdd, kPathChars),
      Text("EditorCommand", Kind::kOptionalText, Group::kPrograms, &ConfigRecord::EditorCommand, kPathChars),
      Text("EditorOptions", Kind::kOptionalText, Group::kPrograms, &ConfigRecord::EditorOptions, kEditorOptionsChars),
      Text("QuoteToEditor", Kind::kYesNo, Group::kPrograms, &ConfigRecord::QuoteToEditor, kYesNoChars),
      Number("SoundOn", &ConfigRecord::SoundOn, 0, 1, "1 on, 0 off"),
      Number("SavePlace", &ConfigRecord::SavePlace, 0, 2, "0 never, 1 always, 2 ask"),
      Number("ReadDirection", &ConfigRecord::ReadDirection, 2, 3, "3 forward, 2 reverse"),
      Number("ReadAll", &ConfigRecord::ReadAll, 0, 1, "1 start at the first message"),
      Number("PersonalAlert", &ConfigRecord::PersonalAlert, 0, 1, "1 sound for mail to you"),
      Number("ShowCounts", &ConfigRecord::ShowCounts, 0, 1, "1 show the message counts"),
      Number("UnpackReplies", &ConfigRecord::UnpackReplies, 0, 3, "0 never, 1 always, 2 ask, 3 if not older"),
      Number("RepliesInPacket", &ConfigRecord::RepliesInPacket, 0, 2, "0 never, 1 always, 2 ask"),
      Number("WipeWork", &ConfigRecord::WipeWork, 0, 1, "1 remove the work directory"),
      Number("DirectVideo", &ConfigRecord::DirectVideo, 0, 1, "1 colour the last status cell"),
      Number("HeaderFormWhen", &ConfigRecord::HeaderFormWhen, 0, 2, "0 before, 1 after, 2 both"),
      Number("QuoteHeader", &ConfigRecord::QuoteHeader, 0, 1, "1 header above quotes"),
      Number("QuoteStyle", &ConfigRecord::QuoteStyle, 0, 2, "0 none, 1 QuotePrefix, 2 initials"),
      Text("QuotePrefix", Kind::kPrefix, Group::kSwitches, &ConfigRecord::QuotePrefix, kQuotePrefixChars),
      Character("SeparatorChar1", &ConfigRecord::SeparatorChar1, "first rule of saved messages"),
      Character("SeparatorChar2", &ConfigRecord::SeparatorChar2, "second rule, header rule"),
      Number("TaglineOn", &ConfigRecord::TaglineOn, 0, 1, "1 taglines on"),
      Number("AutoTagline", &ConfigRecord::AutoTagline, 0, 1, "1 next tagline each time"),
      Number("CurrentTagline", &ConfigRecord::CurrentTagline, 0, kTaglineCapacity, "number of the tagline"),
      Number("UntaggedCount", &ConfigRecord::UntaggedCount, 0, 32767, "kept by message entry"),
  };
  return settings;
}

// Text means a text member pointer, so yes/no, prefix and fixed settings all count as text.
bool IsTextSetting(const Setting& setting) { return setting.text != nullptr; }

std::string SettingValue(const Setting& setting, const ConfigRecord& config) {
  // Text is checked first, then character. A Number entry has both null and reaches the last line.
  if (setting.text) return config.*setting.text;
  if (setting.character) return std::string(1, config.*setting.character);
  return std::to_string(config.*setting.number);
}

std::string SetSetting(const Setting& setting, const std::string& typed, ConfigRecord& config) {
  // Only ProgramDir has kind kFixed; it is refused before the input is looked at.
  if (setting.kind == Kind::kFixed) return std::string(setting.name) + " is kept by the reader.";
  if (setting.text) return SetText(setting, typed, config);
  if (setting.character) return SetCharacter(setting, typed, config);
  if (setting.number == &ConfigRecord::CurrentTagline) {
    // The current tagline is one of the taglines there are (0 for none).
    Setting within_table = setting;
    within_table.limit = config.TaglineCount;
    within_table.lowest = config.TaglineCount > 0 ? 1 : 0;
    return SetNumber(within_table, typed, config);
  }
  return SetNumber(setting, typed, config);
}

std::string VisibleText(const std::string& text) {
  std::string shown;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Escapes C0 controls, DEL, the C1 range 0x80-0x9F and the backslash itself. Doubling the
    // backslash keeps a typed "\x07" apart from an escaped BEL.
    if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte < 0xA0) || byte == '\\') {
      char escaped[8];
      // "\x%02X" gives four characters plus the terminator, within the eight-byte buffer.
      std::snprintf(escaped, sizeof escaped, byte == '\\' ? "\\\\" : "\\x%02X", byte);
      shown += escaped;
    } else {
      shown += c;
    }
  }
  return shown;
}
