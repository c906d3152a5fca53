#include "testing/whole_run.h"

#include <filesystem>
#include <stdexcept>

#include "core/program_entry.h"
#include "external/default_config.h"

namespace fs = std::filesystem;

WholeRun::WholeRun() {
  fs::create_directories(root_.path() / "prog");
  fs::create_directories(root_.path() / "start");
  fs::current_path(root_.path() / "start");
  system.SetEnv("QPRDR", ProgDir());
  stored = MakeDefaultConfig(system, ProgDir());
  std::string failed_dir;
  if (!CreateConfiguredDirectories(stored, failed_dir)) throw std::runtime_error("cannot create " + failed_dir);
}

int WholeRun::Run(const std::vector<std::string>& args) {
  WriteFile(ConfigPath(), SerializeConfig(stored));
  return RunOnStoredFile(args);
}

int WholeRun::RunOnStoredFile(const std::vector<std::string>& args) { return RunProgram(args, system, terminal); }
