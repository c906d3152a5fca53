#include "app/reader_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "external/command_runner.h"
#include "platform/system.h"
#include "testing/test_support.h"

namespace fs = std::filesystem;

namespace {

TEST(ReaderOptionsTest, WordsBeforeTheFirstNonSwitchDecide) {
  const struct Case {
    std::vector<std::string> args;
    ReaderRequest request;
  } cases[] = {
      {{}, ReaderRequest::kRun},
      {{"-bm"}, ReaderRequest::kRun},
      {{"--help"}, ReaderRequest::kHelp},
      {{"-b", "--version"}, ReaderRequest::kVersion},
      {{"--helpme"}, ReaderRequest::kUnknown},
      {{"--"}, ReaderRequest::kUnknown},
      {{"-x"}, ReaderRequest::kRun},                   // an unknown letter is ignored, as always
      {{"packet", "--help"}, ReaderRequest::kRun},     // switch reading stopped before it
      {{"--bogus", "--help"}, ReaderRequest::kUnknown},  // the first word not understood wins
  };
  for (const Case& test : cases) {
    EXPECT_EQ(ParseReaderCommandLine(test.args).request, test.request) << ::testing::PrintToString(test.args);
  }
  EXPECT_EQ(ParseReaderCommandLine({"--helpme"}).word, "--helpme");
}

TEST(ReaderOptionsTest, UsageNamesEverySwitchAndVariable) {
  const std::string usage = ReaderUsage();
  for (char letter : std::string("aABbdeFhimnpPqrSuvw")) {
    EXPECT_NE(usage.find(std::string("  -") + letter + "  "), std::string::npos) << letter;
  }
  for (const char* name : {"QPRDR", "QPRDR_PRINTER", "QPRDR_ARCHIVER_SECONDS", "COMSPEC", "SHELL", "PATH", "TERM", "--help", "--version"}) {
    EXPECT_NE(usage.find(name), std::string::npos) << name;
  }
}

// The built reader answers --help, --version and an unknown option on its
// own, before it sets up the terminal or reads or writes any file: the
// start directory and the program directory stay empty.
TEST(ReaderOptionsTest, BuiltReaderAnswersWithoutTouchingAnyFile) {
  const std::string binary = std::string(QP_BINARY_DIR) + "/qprdr";
  ASSERT_TRUE(fs::exists(binary)) << binary << " is missing: build the whole project, not just the tests";
  const struct Case {
    const char* option;
    int status;
    const char* out;
    const char* err;
  } cases[] = {
      {"--help", 0, "usage: qprdr", ""},
      {"--version", 0, "qprdr (Quillpost) 1.38", ""},
      {"--frobnicate", kUsageErrorStatus, "", "unknown option '--frobnicate'"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.option);
    TempDir start;
    TempDir program_dir;
    TempDir output;
    System system;
    const std::string command = "cd " + ShellQuote(start.path().string()) + " && QPRDR=" +
                                ShellQuote(program_dir.path().string()) + " TERM=dumb " + ShellQuote(binary) + " " +
                                test.option + " > " + ShellQuote(output / "out") + " 2> " +
                                ShellQuote(output / "err") + " < /dev/null";
    EXPECT_EQ(system.RunShell(command), test.status);
    EXPECT_NE(ReadFile(output / "out").find(test.out), std::string::npos);
    EXPECT_NE(ReadFile(output / "err").find(test.err), std::string::npos);
    EXPECT_TRUE(fs::is_empty(start.path()));
    EXPECT_TRUE(fs::is_empty(program_dir.path()));
  }
}

}  // namespace
