#include "testing/whole_run.h"

#include <filesystem>
#include <stdexcept>

#include "app/program_entry.h"
#include "external/default_config.h"

namespace fs = std::filesystem;

ConfigRecord PrepareWholeRun(const TempDir& root, System& system) {
  const std::string program_dir = root.dir() + "prog/";
  fs::create_directories(program_dir);
  fs::create_directories(root.path() / "start");
  fs::current_path(root.path() / "start");
  system.SetEnv("QPRDR", program_dir);
  ConfigRecord config = MakeDefaultConfig(system, program_dir);
  std::string failed_dir;
  if (!CreateConfiguredDirectories(config, failed_dir)) throw std::runtime_error("cannot create " + failed_dir);
  return config;
}

WholeRun::WholeRun() { stored = PrepareWholeRun(root_, system); }

int WholeRun::Run(const std::vector<std::string>& args) {
  WriteFile(ConfigPath(), SerializeConfig(stored));
  return RunOnStoredFile(args);
}

int WholeRun::RunOnStoredFile(const std::vector<std::string>& args) { return RunProgram(args, system, terminal); }
