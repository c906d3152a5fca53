// The built qpconfig's command line: --help and --version answer and touch
// no file, an unknown option is named, and without a terminal the program
// reports instead of opening its screens.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/config.h"
#include "testing/built_program_run.h"
#include "testing/test_support.h"

namespace {

struct Outcome {
  int status = -1;
  std::string output;  // standard output and error together
};

// Runs qpconfig in `dir` with stdin from /dev/null and both streams to a pipe.
Outcome RunQpconfig(const std::string& dir, const std::string& args) {
  // As the reader starts it: in the program directory, named by QPRDR.
  const std::string command = "cd '" + dir + "' && QPRDR=. '" + BuiltProgram("qpconfig") + "' " + args +
                              " </dev/null 2>&1";
  Outcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return outcome;
  std::array<char, 4096> buffer;
  std::size_t read = 0;
  while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) outcome.output.append(buffer.data(), read);
  const int status = pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

TEST(QpconfigCommandLine, HelpAndVersionAnswerWithoutTouchingAnyFile) {
  TempDir dir;
  for (const char* option : {"--help", "-h"}) {
    SCOPED_TRACE(option);
    Outcome help = RunQpconfig(dir.path().string(), option);
    EXPECT_EQ(help.status, 0);
    for (const char* expected : {"--report", "--help", "--version", "VISUAL", "EDITOR", "USER", "LOGNAME", "TERM",
                                 "QP-RDR.CFG"}) {
      EXPECT_NE(help.output.find(expected), std::string::npos) << expected;
    }
  }
  Outcome version = RunQpconfig(dir.path().string(), "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, "qpconfig (Quillpost) 1.38\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(QpconfigCommandLine, AnUnknownOptionIsNamedAndNothingIsWritten) {
  TempDir dir;
  Outcome wrong = RunQpconfig(dir.path().string(), "--colour");
  EXPECT_EQ(wrong.status, 2);
  EXPECT_NE(wrong.output.find("qpconfig: unknown option '--colour'"), std::string::npos) << wrong.output;
  EXPECT_NE(wrong.output.find("--help"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(QpconfigCommandLine, WithoutATerminalItWritesDefaultsThenReports) {
  TempDir dir;
  Outcome first = RunQpconfig(dir.path().string(), "");
  EXPECT_EQ(first.status, 0) << first.output;
  EXPECT_TRUE(std::filesystem::exists(dir / kConfigFileName));
  const std::string written = ReadFile(dir / kConfigFileName);
  Outcome second = RunQpconfig(dir.path().string(), "--report");
  EXPECT_EQ(second.status, 0);
  EXPECT_NE(second.output.find("left as it is"), std::string::npos);
  EXPECT_EQ(ReadFile(dir / kConfigFileName), written);
}

}  // namespace
