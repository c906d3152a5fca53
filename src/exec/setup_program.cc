// Leaving the program for the setup program (F2, and at start-up without
// a configuration) and for a shell (F4), and coming back intact.
#include "exec/setup_program.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "core/config.h"
#include "core/config_file.h"
#include "core/file_places.h"
#include "platform/dos_files.h"
#include "platform/system.h"
#include "platform/terminal.h"

namespace fs = std::filesystem;

namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The directory of the running executable, with a trailing '/'; empty when
// it cannot be told.
std::string OwnExecutableDir() {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error || self.empty()) return "";
  return self.parent_path().string() + "/";
}

void ChangeDirIgnoringFailure(const std::string& dir) {
  if (dir.empty()) return;
  std::error_code ignored;
  fs::current_path(dir, ignored);
}

bool ConfigFilePresent(const ConfigRecord& config) { return FileExists(config.ProgramDir + kConfigFileName); }

}  // namespace

std::string FindSetupProgram(const std::string& program_dir) {
  for (const std::string& dir : {program_dir, OwnExecutableDir()}) {
    if (dir.empty()) continue;
    std::string candidate = dir + kSetupProgramName;
    if (IsExecutableFile(candidate)) return candidate;
  }
  return kSetupProgramName;
}

Status RunSetupProgram(const OutsideProgramParts& parts) {
  const ConfigFileParts& config_file = parts.config_file;
  const ConfigRecord& config = config_file.config;
  std::error_code error;
  const fs::path called_in = fs::current_path(error);

  std::string program_dir = config.ProgramDir;
  StripTrailingSlashes(program_dir);
  if (program_dir.empty() && !config.ProgramDir.empty()) program_dir = std::string(1, '/');
  ChangeDirIgnoringFailure(program_dir);

  // At start-up without a configuration there are no settings yet: the
  // setup program writes its own defaults instead of an empty record.
  const bool starting_up = config_file.start_dir.empty();
  if (!(starting_up && !ConfigFilePresent(config))) WriteConfig(config_file);

  {
    // The setup program works on the configuration in its current
    // directory when QPRDR is set: it is told so, so that it never looks
    // for another place (the XDG folders) for a file that is not there yet.
    System setup_system = config_file.system;
    setup_system.SetEnv("QPRDR", program_dir.empty() ? std::string(".") : program_dir);
    TerminalSuspension suspension(parts.screen.terminal);
    setup_system.RunProgram(FindSetupProgram(config.ProgramDir), {});
  }

  if (starting_up) {
    // The work directory does not exist yet: back to where start-up runs.
    if (!error) fs::current_path(called_in, error);
  } else {
    ChangeDirIgnoringFailure(config_file.start_dir);
    const Status entered = ChangeToWorkDir(config_file.work_dir);
    if (!entered.ok()) return entered;
  }
  parts.screen.console.SetCursorShape(CursorShape::kHidden);
  return ReadConfig(config_file);
}

void DosShell(const OutsideProgramParts& parts) {
  Console& console = parts.screen.console;
  System& system = parts.config_file.system;
  const ConsolePlace place = console.Place();
  const CursorShape cursor_shape = console.GetCursorShape();

  console.SetWholeScreenWindow();
  std::optional<std::vector<Cell>> saved = console.SaveRect(console.Screen());
  console.SetAttribute(parts.screen.screen_info.start_attribute);
  console.Clear();
  console.SetCursorShape(CursorShape::kNormal);

  std::optional<std::string> shell = system.GetEnv("COMSPEC");
  if (!shell || shell->empty()) shell = system.GetEnv("SHELL");
  if (shell && !shell->empty()) {
    {
      TerminalSuspension suspension(parts.screen.terminal);
      system.RunProgram(*shell, {});
    }
    ChangeDirIgnoringFailure(parts.config_file.work_dir);
    console.SetCursorShape(CursorShape::kHidden);
  } else {
    console.SetCursorShape(cursor_shape);  // nothing ran: the screen stays as it was
  }

  if (saved) console.RestoreRect(console.Screen(), *saved);
  console.ReturnTo(place);
}
