// Every field of the configuration file as the setup program shows, checks
// and edits it: its name, what kind of value it holds, its limit in the
// file, and the group of the setup screen it belongs to. The colour table,
// the taglines and the hot keys have screens of their own and are not in
// the table. Used by qpconfig's report (default_config) and its screens
// (setup_screens).
#pragma once

#include <string>
#include <vector>

#include "core/config.h"

enum class SettingKind {
  kText,          // any text that fits
  kOptionalText,  // may be empty
  kYesNo,         // "Y" or "N"
  kDirectory,     // a full path that ends with '/'
  kSaveFile,      // a full file name (a directory gets the usual name)
  kPath,          // a full file name
  kPrefix,        // taken as typed, blanks included
  kFixed,         // shown, never edited (the reader keeps it)
  kNumber,        // a number within a range
  kCharacter,     // a single character
};

enum class SettingGroup { kFiles, kPrograms, kSwitches };

struct Setting {
  const char* name;
  SettingKind kind;
  SettingGroup group;
  std::string ConfigRecord::*text;
  int ConfigRecord::*number;
  char ConfigRecord::*character;
  int limit;   // characters of a text, the highest value of a number
  int lowest;  // the lowest value of a number
  const char* meaning;
};

const std::vector<Setting>& Settings();

bool IsTextSetting(const Setting& setting);
// The value as the user sees it (numbers in decimal).
std::string SettingValue(const Setting& setting, const ConfigRecord& config);
// Checks a value the user typed and stores it: "" when taken, otherwise
// why not, in a sentence for the user. Nothing changes when refused.
std::string SetSetting(const Setting& setting, const std::string& typed, ConfigRecord& config);

// The save-file pattern a directory given for SaveDir gets.
inline constexpr char kSaveFilePattern[] = "@CONF@.TXT";

// A text for a terminal: bytes that a terminal would act on (C0 and C1
// control codes, DEL) are shown as \xNN, a backslash as "\\".
std::string VisibleText(const std::string& text);
