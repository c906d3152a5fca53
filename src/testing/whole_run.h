// A whole run of the reader, in-process: a start directory (made current),
// a program directory named by QPRDR with the setup program's default
// configuration and its packet directory, and a recording terminal. Tests
// of the information screens, the setup program, opening packets, hostile
// packets and replies drive runs with it; fixtures that need a terminal of
// their own lay out the same directories with PrepareWholeRun.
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

class WholeRun {
 public:
  WholeRun();

  std::string ProgDir() const { return root_.dir() + "prog/"; }
  std::string ConfigPath() const { return ProgDir() + kConfigFileName; }
  std::string PacketDir() const { return stored.PacketDir; }
  std::string WorkDir() const { return (root_.path() / "start" / "WORK").string(); }

  // Writes `stored` as the configuration file and runs the reader.
  int Run(const std::vector<std::string>& args = {});
  // Runs the reader on the configuration file as it stands.
  int RunOnStoredFile(const std::vector<std::string>& args = {});

  System system;
  RecordingTerminal terminal;
  ConfigRecord stored;

 private:
  TempDir root_;
  CurrentDirGuard keep_directory_;
};
