// A whole run of the reader, in-process: a start directory (made current),
// a program directory named by QPRDR with the setup program's default
// configuration and its packet directory, and a recording terminal. Tests
// of the information screens, the setup program, opening packets, hostile
// packets and replies drive runs with it, either as a member or as a base
// of their fixture (tests that script several runs bring a terminal of
// their own to each); fixtures that need other directories lay out the
// same ones with PrepareWholeRun.
#pragma once

#include <string>
#include <vector>

#include "core/config.h"
#include "platform/system.h"
#include "testing/recording_terminal.h"
#include "testing/test_support.h"

// Below root: "start" (made current, the work directory goes below it) and
// the program directory "prog/" (named by QPRDR in `system`), with the
// directories of the setup program's default configuration created.
// Returns that configuration; writing it is left to the caller, which may
// change it first. Throws when a directory cannot be created.
ConfigRecord PrepareWholeRun(const TempDir& root, System& system);

// The same folders and configuration without touching the current
// directory or the environment: for runs of the built reader in a terminal
// of their own.
ConfigRecord PrepareRunFolders(const TempDir& root, System& system);

class WholeRun {
 public:
  WholeRun();

  std::string ProgDir() const { return root.dir() + "prog/"; }
  std::string ConfigPath() const { return ProgDir() + kConfigFileName; }
  std::string PacketDir() const { return stored.PacketDir; }
  std::string WorkDir() const { return (root.path() / "start" / "WORK").string(); }
  std::string InWork(const std::string& name) const { return WorkDir() + "/" + name; }

  // Writes `stored` as the configuration file and runs the reader.
  int Run(const std::vector<std::string>& args = {});
  // The same with a terminal of the caller's.
  int RunWith(RecordingTerminal& terminal, const std::vector<std::string>& args);
  // Runs the reader on the configuration file as it stands.
  int RunOnStoredFile(const std::vector<std::string>& args = {});

  // A file of an archive as the real unzip or arc gives it (an ARC archive
  // starts with 1Ah); "missing" when the archive does not hold it.
  std::string Unpacked(const std::string& archive, const std::string& name);

  // Everything of the run lies below root.
  TempDir root;

  System system;
  RecordingTerminal terminal;
  ConfigRecord stored;

 private:
  CurrentDirGuard keep_directory_;
};
