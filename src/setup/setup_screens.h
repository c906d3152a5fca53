// qpconfig's full-screen editor of "QP-RDR.CFG", drawn with the reader's
// own console, windows, pick list, field editor and boxes: pages for the
// files and names, the programs, the options, the 32 colours with a live
// preview, the 66 hot-key command lines and the taglines. Every change is
// made to a copy of the record; the file is written (through a temporary
// file and a rename) only when the user saves, and leaving without saving
// changes nothing. qpconfig's entry calls it when a user is at a terminal;
// tests drive it on a scripted terminal.
#pragma once

#include <string>

#include "core/config.h"
#include "setup/default_config.h"

class Program;

// Edits the configuration found at `path` (as LoadConfigFile described it)
// on program's terminal. A file that was damaged or of another version is
// shown with what is wrong and replaced only when the user confirms it
// at the save. Returns the exit status (0).
int RunSetupScreens(Program& program, const std::string& path, const ConfigFile& found);

// The name of a colour slot, e.g. "Status line".
std::string ColourSlotName(int slot);
