// Shared helpers for tests: a temporary directory removed at the end, a
// guard that restores the current directory, a rig holding a Program on a
// scripted terminal with a fixed clock, and shell scripts standing in for
// the programs the reader starts (the editor, the printer, the setup
// program).
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/fatal_exit.h"
#include "app/hooks.h"
#include "packet/program.h"
#include "platform/scripted_terminal.h"
#include "platform/system.h"

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // The path with a trailing '/', as the configuration keeps directories.
  std::string dir() const { return path_.string() + "/"; }
  std::string operator/(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

class CurrentDirGuard {
 public:
  CurrentDirGuard() : saved_(std::filesystem::current_path()) {}
  ~CurrentDirGuard() {
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
  }

 private:
  std::filesystem::path saved_;
};

// 1994-06-15 12:00 local time: the day every test run's clock is fixed at.
std::time_t TestDayNoon();

// A program on a scripted terminal, its clock fixed at 1994-06-15 12:00,
// with the hooks the program entry registers.
struct TestRig {
  TestRig();
  System system;
  ScriptedTerminal terminal;
  Program program{system, terminal};
};

// A rig at work in a temporary directory made current (the old one comes
// back at the end), its conference table allocated: for benchmarks that
// lay out a packet's files themselves.
struct ScratchRig {
  ScratchRig();
  CurrentDirGuard guard;
  TempDir dir;
  TestRig rig;
  Program& program() { return rig.program; }
};

// Runs a piece of the program that is expected to end the run: the
// ProgramExit it threw, or nullopt when it returned.
template <typename Run>
std::optional<ProgramExit> ExitOf(Run run) {
  try {
    run();
  } catch (const ProgramExit& exit) {
    return exit;
  }
  return std::nullopt;
}

// The exit code of such a piece, or -1 when the run did not end.
template <typename Run>
int ExitCodeOf(Run run) {
  std::optional<ProgramExit> exit = ExitOf(run);
  return exit ? exit->code : -1;
}

void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);
// The flag bytes of a conference of `count` messages as the program reads
// them: its flag file's bytes, or `count` zeros (all unread) while it has
// none, as a conference has until something in it changes.
std::string ReadFlagFile(const std::string& path, std::size_t count);

// An executable /bin/sh script at `path` that runs the shell lines `body`;
// returns the path, to be named as the command.
std::string WriteShellScript(const std::string& path, std::string_view body);

// A scripted editor: the reader starts the editor with the message file
// as $1 and the quote file, when it gives one, as $2. The shell lines of
// one that appends `line` to the message file, as a user who types it.
std::string EditorAppending(std::string_view line);

// The shell lines of a printer that appends what it is given to the file
// `printed`.
std::string PrinterAppendingTo(const std::string& printed);
