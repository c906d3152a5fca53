/*
 * Tests the print command checks and job delivery against real shell commands. CaptureScript
 * writes an executable script that copies its standard input into the file "printed" and then
 * writes to both standard output and standard error. Each test sets QPRDR_PRINTER, and sometimes
 * PATH, through System before calling the code under test.
 */
#include "platform/printer.h"

#include <gtest/gtest.h>

#include "platform/system.h"
#include "testing/test_support.h"

namespace {

// A print command that captures its input into a file.
std::string CaptureScript(const TempDir& dir, const std::string& name = "capture-print") {
  return WriteShellScript(dir / name, "cat > '" + (dir / "printed") + "'\necho noise\necho noise >&2\n");
}

TEST(PrinterTest, ReadyWhenTheCommandsProgramCanBeStarted) {
  TempDir dir;
  System system;
  std::string script = CaptureScript(dir);
  WriteFile(dir / "not-executable", "#!/bin/sh\n");
  struct Case {
    std::string command;
    bool ready;
  };
  // Cases cover a script by path, the same script with arguments, a bare name found through the
  // PATH set below, a file without execute permission, a missing path, a name in no PATH directory
  // and a blank command.
  for (const Case& c : {Case{script, true}, Case{script + " -P office", true}, Case{"capture-print -#2", true},
                        Case{dir / "not-executable", false}, Case{dir / "missing", false},
                        Case{"no-such-print-command-here", false}, Case{"   ", false}}) {
    system.SetEnv("QPRDR_PRINTER", c.command);
    // The temporary directory comes first on PATH so "capture-print" is found there by name.
    system.SetEnv("PATH", dir.path().string() + ":/usr/bin:/bin");
    EXPECT_EQ(PrinterReady(system), c.ready) << c.command;
  }
}

TEST(PrinterTest, TheProblemNamesTheMissingCommand) {
  System system;
  // A PATH with no real directory leaves any bare program name, lpr included, unfound.
  system.SetEnv("PATH", "/nonexistent");
  struct Case {
    std::string command, problem;
  };
  for (const Case& c :
       {Case{"lpr -P office", "No print command lpr (QPRDR_PRINTER names another)"},
        Case{"   ", "No print command: QPRDR_PRINTER is blank"},
        Case{"/opt/a-very-long-folder-name/bin/lpr", "No print command /opt/a-very-long-folder-nam... (QPRDR_PRINTER "
                                                     "names another)"},
        Case{"pr\x1B[2Jint", "No print command pr?[2Jint (QPRDR_PRINTER names another)"}}) {
    system.SetEnv("QPRDR_PRINTER", c.command);
    EXPECT_EQ(PrinterProblem(system), c.problem) << c.command;
    EXPECT_FALSE(PrinterReady(system));
  }
  system.SetEnv("QPRDR_PRINTER", "/bin/cat");
  EXPECT_EQ(PrinterProblem(system), "");
}

TEST(PrinterTest, JobIsHandedToTheCommandWhenClosed) {
  TempDir dir;
  System system;
  system.SetEnv("QPRDR_PRINTER", CaptureScript(dir));
  PrintJob job(system);
  job.Write("line one\r\n");
  // The job's bytes, including a byte above 127 and a form feed, must reach the command unchanged.
  job.Write(std::string("\xFB tail\x0C", 7));
  // Nothing is printed until Close; Write only buffers.
  EXPECT_FALSE(std::filesystem::exists(dir / "printed"));
  EXPECT_EQ(job.Close(), 0);
  EXPECT_EQ(ReadFile(dir / "printed"), std::string("line one\r\n\xFB tail\x0C", 17));
}

TEST(PrinterTest, CommandWithPipesGetsTheWholeJob) {
  TempDir dir;
  System system;
  system.SetEnv("QPRDR_PRINTER", "tr a-z A-Z | cat > '" + (dir / "printed") + "'");
  PrintJob job(system);
  job.Write("hello\r\n");
  EXPECT_EQ(job.Close(), 0);
  EXPECT_EQ(ReadFile(dir / "printed"), "HELLO\r\n");
}

TEST(PrinterTest, FailingCommandReportsItsStatus) {
  TempDir dir;
  System system;
  system.SetEnv("QPRDR_PRINTER", "exit 3");
  PrintJob job(system);
  job.Write("x");
  EXPECT_EQ(job.Close(), 3);
}

}  // namespace
