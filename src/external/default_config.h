// The setup program's side of the configuration: the settings a new
// "QP-RDR.CFG" gets on Linux (archivers, editor, work-file names,
// directories below the program directory, a readable colour scheme), the
// directories it needs, the summary it prints, and the line-by-line
// dialogue that changes the settings of an existing file. Used by
// qpconfig's entry (RunSetup) and by tests; the reader itself only starts
// qpconfig.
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

// A new configuration for the program directory (which ends with '/'),
// with the editor from VISUAL or EDITOR and the user from USER (or
// LOGNAME).
ConfigRecord MakeDefaultConfig(const System& system, const std::string& program_dir);

// Creates the packet, reply and save directories of a configuration;
// false when one cannot be made.
bool CreateConfiguredDirectories(const ConfigRecord& config, std::string& failed_dir);

// Settings whose text does not fit its field in the file, by name.
std::vector<std::string> SettingsTooLong(const ConfigRecord& config);

// The main settings as lines of text for the user, none wider than 79
// columns unless a single value is.
std::string DescribeConfig(const ConfigRecord& config);

enum class EditOutcome { kSave, kDiscard, kEndOfInput };

// Asks for the editable settings one by one on `in`/`out` (Enter keeps a
// value; values too long for the file or out of range are asked again;
// missing directories are created when the user agrees), then whether to
// save. Changes only `config`; at end of input it may be partly edited and
// is to be thrown away.
EditOutcome EditSettings(ConfigRecord& config, std::istream& in, std::ostream& out);

// The setup program: in the current directory (the program directory),
// writes a new "QP-RDR.CFG" when there is none and reports it, or reports
// the settings of the existing file. When `interactive` (a user at a
// terminal on `in` and `out`) it then offers to change the settings and
// saves them when asked; otherwise the file is left as it is. A file that
// cannot be read as this version's configuration is never replaced.
// Returns the process's exit status.
int RunSetup(const System& system, std::istream& in, std::ostream& out, std::ostream& err,
             bool interactive);
