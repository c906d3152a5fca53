// A whole run of the reader, in-process: a start directory (made current),
// a program directory named by QPRDR with the setup program's default
// configuration and its packet directory, and a recording terminal. Tests
// of the information screens and of the setup program drive runs with it.
#pragma once

#include <string>
#include <vector>

#include "core/config.h"
#include "testing/recording_terminal.h"
#include "testing/test_support.h"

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
