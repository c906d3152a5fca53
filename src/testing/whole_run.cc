#include "testing/whole_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "external/default_config.h"

ConfigRecord PrepareWholeRun(const TempDir& root, System& system) {
  const std::string program_dir = root.dir() + "prog/";
  std::filesystem::create_directories(program_dir);
  std::filesystem::create_directories(root.path() / "start");
  std::filesystem::current_path(root.path() / "start");
  system.SetEnv("QPRDR", program_dir);
  ConfigRecord config = MakeDefaultConfig(system, program_dir);
  std::string failed_dir;
  if (!CreateConfiguredDirectories(config, failed_dir)) ADD_FAILURE() << "cannot create " << failed_dir;
  return config;
}
