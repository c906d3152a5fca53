#include "testing/whole_run.h"

#include <filesystem>
#include <stdexcept>

#include "app/program_entry.h"
#include "exec/command_runner.h"
#include "setup/default_config.h"

namespace fs = std::filesystem;

ConfigRecord PrepareRunFolders(const TempDir& root, System& system) {
  const std::string program_dir = root.dir() + "prog/";
  fs::create_directories(program_dir);
  fs::create_directories(root.path() / "start");
  ConfigRecord config = MakeDefaultConfig(system, program_dir);
  std::string failed_dir;
  if (!CreateConfiguredDirectories(config, failed_dir)) throw std::runtime_error("cannot create " + failed_dir);
  return config;
}

ConfigRecord PrepareWholeRun(const TempDir& root, System& system) {
  system.SetEnv("QPRDR", root.dir() + "prog/");
  ConfigRecord config = PrepareRunFolders(root, system);
  fs::current_path(root.path() / "start");
  return config;
}

WholeRun::WholeRun() { stored = PrepareWholeRun(root, system); }

int WholeRun::Run(const std::vector<std::string>& args) {
  WriteFile(ConfigPath(), SerializeConfig(stored));
  return RunOnStoredFile(args);
}

int WholeRun::RunWith(RecordingTerminal& own_terminal, const std::vector<std::string>& args) {
  WriteFile(ConfigPath(), SerializeConfig(stored));
  return RunProgram(args, system, own_terminal);
}

int WholeRun::RunOnStoredFile(const std::vector<std::string>& args) { return RunProgram(args, system, terminal); }

std::string WholeRun::Unpacked(const std::string& archive, const std::string& name) {
  TempDir out;
  const std::string into = ShellQuote(out.path().string());
  const bool arc = ReadFile(archive).starts_with('\x1A');
  const std::string command = arc ? "cd " + into + " && arc x " + ShellQuote(archive) + " >/dev/null"
                                  : "unzip -qq -o " + ShellQuote(archive) + " -d " + into;
  if (system.RunShell(command) != 0) throw std::runtime_error("cannot unpack " + archive);
  return fs::exists(out / name) ? ReadFile(out / name) : "missing";
}
