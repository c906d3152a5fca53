// The run's configuration file "QP-RDR.CFG" in the program directory: the
// reader reads it at start and after the setup program, and writes it back
// at every exit and before the setup program runs. The record and its bytes
// are core/config's. Called by start-up, the setup program and the exit's
// clean-up.
#pragma once

#include <string>

#include "core/config.h"
#include "core/file_places.h"
#include "core/status.h"
#include "platform/console.h"
#include "platform/system.h"

// What reading and writing the file works with: the record, the system's
// environment ("QPRDR"), the run's file places and directories (StartDir
// and WorkDir as the packet session keeps them; the setup program settles
// WorkDir's spelling when it enters it again), and the console whose
// direct-video switch the record sets.
struct ConfigFileParts {
  ConfigRecord& config;
  System& system;
  const FilePlaces& places;
  const std::string& start_dir;
  std::string& work_dir;
  Console& console;
};

// Reads ProgramDir + "QP-RDR.CFG" into parts.config: ok when read,
// missing when the file could not be opened. A file of the wrong version
// gives a status that ends the run with code 7; its caller shows the
// warning.
Status ReadConfig(const ConfigFileParts& parts);
// Writes parts.config to ProgramDir + "QP-RDR.CFG": 1 written, 0 failed.
int WriteConfig(const ConfigFileParts& parts);
