// The setup program's side of the configuration file: the settings a new
// "QP-RDR.CFG" gets on Linux (archivers, editor, work-file names,
// directories below the program directory, a readable colour scheme), the
// directories it needs, what it finds in an existing file, and the report
// it prints (control bytes made visible). Used by qpconfig's entry, its
// screens and tests; the reader itself only starts qpconfig.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/config.h"

class System;

// The 32 colour slots of a new configuration.
std::array<std::uint16_t, kColourSlots> DefaultColourTable();

// A new configuration for the program directory (which ends with '/'):
// the editor left to be chosen when it runs, the quote given to it, the
// user from USER (or LOGNAME), and the packet, reply and save directories
// below the program directory, or below the XDG data folder when the
// program directory is the XDG configuration folder.
ConfigRecord MakeDefaultConfig(const System& system, const std::string& program_dir);

// Creates the packet, reply and save directories of a configuration;
// false when one cannot be made.
bool CreateConfiguredDirectories(const ConfigRecord& config, std::string& failed_dir);

// Settings whose text does not fit its field in the file, by name.
std::vector<std::string> SettingsTooLong(const ConfigRecord& config);

// Every setting as lines of text for the user, none wider than 79 columns
// unless a single value is; bytes a terminal would act on are shown as
// \xNN.
std::string DescribeConfig(const ConfigRecord& config);

// What qpconfig found in the program directory.
enum class ConfigFileState {
  kMissing,
  kGood,          // this version, the length its tagline count calls for
  kDamaged,       // this version, but short, long or with an absurd count
  kOtherVersion,  // not a configuration of this version
  kUnreadable,
};

struct ConfigFile {
  ConfigFileState state = ConfigFileState::kMissing;
  // What was read: the fields a damaged file holds over the defaults of
  // the record; defaults for a file of another version.
  ConfigRecord record;
  std::string problem;  // for the user: "is damaged: ..." and so on
};

ConfigFile LoadConfigFile(const std::string& path);

// Where qpconfig works on "QP-RDR.CFG" (in any case): the current
// directory when "QPRDR" is set (the reader starts it in the program
// directory) or when the file is there; otherwise the XDG configuration
// folder, made when missing. `problem` says why none can be used.
struct SetupConfigPath {
  std::string path;
  std::string problem;
};
SetupConfigPath ChooseSetupConfigPath(const System& system);

// Writes the defaults (and their directories) when there is no file at
// path, reporting on out; 0 when there is a file now, 1 on failure.
int EnsureConfigFile(const System& system, const std::string& path, std::ostream& out, std::ostream& err);

// The setup program without a terminal (scripts, tests): writes a new
// "QP-RDR.CFG" where ChooseSetupConfigPath says when there is none and reports
// it, or reports the settings of the existing file. A file that cannot be
// read as this version's configuration, or that is damaged, is never
// replaced. Returns the process's exit status.
int RunSetup(const System& system, std::ostream& out, std::ostream& err);
