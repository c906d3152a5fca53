/*
 * Sets up end-to-end runs of the built programs: SetUp skips when tmux is missing, fails unless
 * both qprdr and qpconfig exist, and makes the prog and start folders. StartReader then opens the
 * fixture's single tmux session, and emplace ends any earlier session first.
 */
#include "testing/built_program_run.h"

#include <filesystem>

#include "exec/command_runner.h"

namespace fs = std::filesystem;

void BuiltProgramRunTest::SetUp() {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  for (const char* program : {"qprdr", "qpconfig"}) {
    ASSERT_TRUE(fs::exists(Built(program))) << Built(program) << " is missing: build the whole project";
  }
  fs::create_directories(root_.path() / "prog");
  fs::create_directories(root_.path() / "start");
}

std::string BuiltProgram(const std::string& program) { return std::string(QP_BINARY_DIR) + "/" + program; }

std::string BuiltProgramRunTest::BinaryDir() { return QP_BINARY_DIR; }

TmuxSession& BuiltProgramRunTest::StartReader(const std::string& switches,
                                              const std::map<std::string, std::string>& environment, int columns,
                                              int rows) {
  std::map<std::string, std::string> full = {{"QPRDR", ProgDir()}, {"LANG", "C.UTF-8"}};
  // Entries from `environment` override the defaults, so a test can point QPRDR elsewhere or set
  // LANG, even to an empty value.
  for (const auto& [name, value] : environment) full[name] = value;
  const std::string command = ShellQuote(Built("qprdr")) + (switches.empty() ? "" : " " + switches);
  session_.emplace(command, StartDir(), full, columns, rows);
  return *session_;
}
