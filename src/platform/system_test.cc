/*
 * Tests System against the real /bin/sh, /proc and process environment. They cover exit and signal
 * statuses, the working directory, environment overrides reaching the child, PATH search, the
 * fixed clock, the printer command, free memory, the archiver time limit and captured runs.
 * RunShell's output is not captured, so tests have the command write into a temporary file and
 * read that file back.
 */
#include "platform/system.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/test_support.h"

namespace {

TEST(SystemRunShell, ReturnsExitStatus) {
  System system;
  EXPECT_EQ(system.RunShell("exit 0"), 0);
  EXPECT_EQ(system.RunShell("exit 3"), 3);
  EXPECT_EQ(system.RunShell("false"), 1);
}

TEST(SystemRunShell, SignalledChildGives128PlusSignal) {
  System system;
  // $$ is the shell's own process id, so the shell kills itself with SIGTERM (15) and
  // DecodeWaitStatus gives 128 + 15 = 143.
  EXPECT_EQ(system.RunShell("kill -TERM $$"), 128 + 15);
}

TEST(SystemRunShell, RunsInCurrentDirectory) {
  TempDir dir;
  CurrentDirGuard guard;
  std::filesystem::current_path(dir.path());
  System system;
  ASSERT_EQ(system.RunShell("echo here > out.txt"), 0);
  EXPECT_EQ(ReadFile(dir / "out.txt"), "here\n");
}

TEST(SystemEnvironment, OverridesWinAndReachTheChild) {
  TempDir dir;
  System system;
  system.SetEnv("QP_TEST_VALUE", "hello world");
  system.SetEnv("HOME", "/nowhere");
  EXPECT_EQ(system.GetEnv("QP_TEST_VALUE"), "hello world");
  EXPECT_EQ(system.GetEnv("HOME"), "/nowhere");
  std::string out = dir / "env.txt";
  ASSERT_EQ(system.RunShell("printf '%s|%s' \"$QP_TEST_VALUE\" \"$HOME\" > '" + out + "'"), 0);
  EXPECT_EQ(ReadFile(out), "hello world|/nowhere");
}

TEST(SystemEnvironment, UnsetHidesVariableFromCallerAndChild) {
  TempDir dir;
  System system;
  ASSERT_TRUE(system.GetEnv("PATH").has_value());
  system.SetEnv("QP_HIDDEN", "x");
  system.UnsetEnv("QP_HIDDEN");
  EXPECT_EQ(system.GetEnv("QP_HIDDEN"), std::nullopt);
  std::string out = dir / "env.txt";
  // ${QP_HIDDEN-unset} gives "unset" only when the variable is absent; the nullopt override makes
  // ChildEnvironment drop it.
  ASSERT_EQ(system.RunShell("printf '%s' \"${QP_HIDDEN-unset}\" > '" + out + "'"), 0);
  EXPECT_EQ(ReadFile(out), "unset");
}

TEST(SystemRunProgram, SearchesPathAndPassesArguments) {
  TempDir dir;
  System system;
  std::string out = dir / "args.txt";
  // After -c, "a b" becomes $0, "c;d" $1 and out $2; execve passes them without a shell splitting
  // them, so the blank and semicolon arrive intact.
  EXPECT_EQ(system.RunProgram("sh", {"-c", "printf '%s,%s' \"$0\" \"$1\" > \"$2\"", "a b", "c;d", out}), 0);
  EXPECT_EQ(ReadFile(out), "a b,c;d");
  EXPECT_EQ(system.RunProgram("sh", {"-c", "exit 5"}), 5);
}

TEST(SystemRunProgram, MissingProgramGivesMinusOne) {
  System system;
  EXPECT_EQ(system.RunProgram("qp-no-such-program-here", {}), -1);
  EXPECT_EQ(system.RunProgram("/nonexistent/dir/prog", {}), -1);
  // An empty name returns -1 before any search or fork.
  EXPECT_EQ(system.RunProgram("", {}), -1);
}

TEST(SystemRunProgram, UsesOverriddenPath) {
  TempDir dir;
  WriteShellScript(dir / "qp-probe", "exit 42\n");
  System system;
  // Before the override, PATH lacks the temporary directory, so nothing is found. Afterwards
  // SearchPath finds the script in the first entry and its exit code 42 comes back.
  EXPECT_EQ(system.RunProgram("qp-probe", {}), -1);
  system.SetEnv("PATH", dir.path().string() + ":/usr/bin:/bin");
  EXPECT_EQ(system.RunProgram("qp-probe", {}), 42);
}

TEST(SystemRunProgram, NonExecutableFileIsNotStarted) {
  TempDir dir;
  WriteFile(dir / "plain", "data\n");
  System system;
  // A name with a '/' skips the search and goes straight to execve. A failed exec sends errno
  // through the report pipe, so the result is -1.
  EXPECT_EQ(system.RunProgram(dir / "plain", {}), -1);
}

TEST(SystemClock, FixedClockIsReturned) {
  System system;
  system.FixClock(771681600);
  EXPECT_EQ(system.Now(), 771681600);
}

TEST(SystemPrinter, EnvironmentChoosesPrinterCommand) {
  System system;
  // Unsetting first keeps a QPRDR_PRINTER from the test's own environment from hiding the "lpr"
  // default.
  system.UnsetEnv("QPRDR_PRINTER");
  EXPECT_EQ(system.PrinterCommand(), "lpr");
  system.SetEnv("QPRDR_PRINTER", "cat > /dev/null");
  EXPECT_EQ(system.PrinterCommand(), "cat > /dev/null");
}

TEST(SystemMemory, ReportsAvailableMemory) {
  System system;
  EXPECT_GT(system.FreeMemoryBytes(), 0);
}

}  // namespace

TEST(SystemArchiverTimeLimit, TakesAWholeNumberOfSecondsFromTheEnvironment) {
  const struct {
    const char* value;
    int seconds;
  } cases[] = {{"1", 1}, {"45", 45}, {"0", kDefaultArchiverSeconds}, {"", kDefaultArchiverSeconds},
               {"-5", kDefaultArchiverSeconds}, {"2s", kDefaultArchiverSeconds},
               {"99999999999", kDefaultArchiverSeconds}};
  // "0" is below 1. "", "-5" and "2s" fail the empty or digit checks. "99999999999" exceeds six
  // characters and is rejected before stoi, which would otherwise throw.
  for (const auto& c : cases) {
    System system;
    system.SetEnv("QPRDR_ARCHIVER_SECONDS", c.value);
    EXPECT_EQ(system.ArchiverTimeLimit(), c.seconds) << c.value;
  }
  System unset;
  unset.UnsetEnv("QPRDR_ARCHIVER_SECONDS");
  EXPECT_EQ(unset.ArchiverTimeLimit(), kDefaultArchiverSeconds);
}

TEST(SystemRunShellCaptured, ReadsNothingAndKeepsWhatTheCommandSaid) {
  System system;
  std::string output;
  // Standard input is /dev/null, so cat ends at once instead of waiting. Standard output and error
  // share one pipe, giving "out\nerr\n" in the order written.
  EXPECT_EQ(system.RunShellCaptured("echo out; echo err >&2; cat; exit 4", output), 4);
  EXPECT_EQ(output, "out\nerr\n");
}
