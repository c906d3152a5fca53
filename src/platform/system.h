// The operating-system services the program uses besides files and the
// terminal: the environment, the clock, child processes, the free-memory
// figure and the printer command. One System is owned by the program entry
// and reached through Program::system; tests fix the clock and override
// environment variables here instead of touching the process's own.
#pragma once

#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

// RunShellCaptured's result for a command stopped by the time limit.
inline constexpr int kChildTimedOut = -2;
// Packing or unpacking the largest packet takes seconds; a command still
// running after five minutes waits for something that never comes.
inline constexpr int kDefaultArchiverSeconds = 300;

class System;
// True when the locale the environment names (LC_ALL, else LC_CTYPE, else
// LANG) is a UTF-8 one.
bool LocaleIsUtf8(const System& system);

class System {
 public:
  // The environment: overrides first (a nullopt override hides a variable),
  // then the process environment.
  std::optional<std::string> GetEnv(const std::string& name) const;
  void SetEnv(const std::string& name, const std::string& value) { env_overrides_[name] = value; }
  void UnsetEnv(const std::string& name) { env_overrides_[name] = std::nullopt; }

  // Local time now; a fixed time once FixClock was called.
  std::time_t Now() const;
  void FixClock(std::time_t now) { fixed_now_ = now; }

  // Runs a command line through /bin/sh -c in the current directory and
  // waits for it. Returns its exit status, 128 + the signal number when a
  // signal ended it, and -1 when it could not be started. The child sees
  // the environment above. The caller suspends the terminal around it.
  int RunShell(const std::string& command_line) const;
  // The same for a command that must never ask anything (an archiver): it
  // runs in a session of its own, without a controlling terminal (so not
  // even /dev/tty reaches the user's), reads from /dev/null, and what it
  // writes on its standard output and error lands in `output` (the first
  // 64 KB) instead of on the screen. One still running after
  // ArchiverTimeLimit() seconds is killed with everything it started, and
  // the result is kChildTimedOut.
  int RunShellCaptured(const std::string& command_line, std::string& output) const;
  // QPRDR_ARCHIVER_SECONDS from the environment when it is a number from 1
  // up, else kDefaultArchiverSeconds.
  int ArchiverTimeLimit() const;
  // Runs a program (searched along PATH) with arguments and waits; the
  // same results as RunShell.
  int RunProgram(const std::string& program, const std::vector<std::string>& args) const;

  // Free memory in bytes (MemAvailable from /proc/meminfo; 0 if unknown).
  long long FreeMemoryBytes() const;

  // The command that prints: QPRDR_PRINTER from the environment, else "lpr".
  std::string PrinterCommand() const;

 private:
  std::vector<std::string> ChildEnvironment() const;

  std::map<std::string, std::optional<std::string>> env_overrides_;
  std::optional<std::time_t> fixed_now_;
};
