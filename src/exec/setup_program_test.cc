/*
 * Tests for leaving the program for the setup program and for a shell. Each test builds a start
 * directory with WORK and prog under a temporary root, then runs RunSetupProgram or DosShell on
 * the rig's program. It then checks the files a shell script left, the current directory, the
 * configuration read back, the terminal's suspensions and the console.
 */
#include "exec/setup_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/config.h"
#include "testing/built_program_run.h"
#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;

// A start directory with WORK below it and a program directory "prog"
// holding a stand-in setup program.
class SetupProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(root_.path() / "WORK");
    fs::create_directory(root_.path() / "prog");
    // Cleared so that a value from the test's own environment cannot reach the run;
    // RunSetupProgram sets QPRDR only for the program it starts.
    rig_.system.UnsetEnv("QPRDR");
    program().config.ProgramDir = ProgDir();
  }
  Program& program() { return rig_.program; }
  std::string ProgDir() const { return root_.dir() + "prog/"; }
  void EnterWorkDir() {
    // A non-empty StartDir makes the run count as not starting up, so the configuration is written
    // first and the run comes back to WORK.
    program().StartDir = root_.path().string();
    program().WorkDir = program().StartDir + "/WORK";
    fs::current_path(program().WorkDir);
  }
  // The stand-in keeps the file it was started with, notes where it ran,
  // and installs NEW.CFG as the configuration.
  void InstallStandIn(const ConfigRecord& new_config) {
    WriteFile(ProgDir() + "NEW.CFG", SerializeConfig(new_config));
    // SEEN.CFG shows what was written before the run (nothing at start-up), and RAN_IN.TXT shows
    // the directory it ran in.
    WriteShellScript(ProgDir() + "qpconfig",
                "[ -f QP-RDR.CFG ] && cp QP-RDR.CFG SEEN.CFG\npwd > RAN_IN.TXT\ncp NEW.CFG QP-RDR.CFG\n");
  }

  CurrentDirGuard guard_;
  TempDir root_;
  TestRig rig_;
};

TEST_F(SetupProgramTest, FindsTheSetupProgramInTheProgramDirectoryFirst) {
  // Before the script exists, the lookup cannot return it and falls through to the running
  // program's directory or the bare name.
  EXPECT_NE(FindSetupProgram(program()), ProgDir() + "qpconfig");
  WriteShellScript(ProgDir() + "qpconfig", "exit 0\n");
  EXPECT_EQ(FindSetupProgram(program()), ProgDir() + "qpconfig");
}

TEST_F(SetupProgramTest, WritesRunsInProgramDirReturnsToWorkDirAndReadsBack) {
  EnterWorkDir();
  program().config.ColourTable[kMessageText] = 0x1F;
  const std::string before = SerializeConfig(program().config);
  ConfigRecord changed = program().config;
  changed.ColourTable[kMessageText] = 0x4E;
  changed.ProgramDir = ProgDir();
  InstallStandIn(changed);

  EXPECT_TRUE(RunSetupProgram(program()).ok());
  EXPECT_EQ(ReadFile(ProgDir() + "SEEN.CFG"), before);
  // ProgDir ends in '/', so taking one character fewer gives pwd's path without its newline.
  EXPECT_TRUE(fs::equivalent(ReadFile(ProgDir() + "RAN_IN.TXT").substr(0, ProgDir().size() - 1), ProgDir()));
  EXPECT_TRUE(fs::equivalent(fs::current_path(), program().WorkDir));
  // The colour comes from the configuration the script installed, read back after the run.
  EXPECT_EQ(program().Colour(kMessageText), 0x4E);
  EXPECT_EQ(rig_.terminal.suspensions, 1);
  EXPECT_FALSE(rig_.terminal.suspended);
  EXPECT_EQ(program().console.GetCursorShape(), CursorShape::kHidden);
}

TEST_F(SetupProgramTest, AtStartUpNothingIsWrittenFirstAndTheRunStaysWhereItWas) {
  fs::current_path(root_.path());
  ConfigRecord fresh;
  fresh.ZipExtract = "unzip -o -j -qq";
  fresh.ProgramDir = ProgDir();
  InstallStandIn(fresh);

  EXPECT_TRUE(RunSetupProgram(program()).ok());
  // Nothing was written first and no configuration existed, so the script found none to copy.
  EXPECT_FALSE(fs::exists(ProgDir() + "SEEN.CFG"));
  EXPECT_TRUE(fs::equivalent(fs::current_path(), root_.path()));
  EXPECT_EQ(program().config.ZipExtract, "unzip -o -j -qq");
}

TEST_F(SetupProgramTest, SetupProgramThatFailsLeavesTheWrittenSettings) {
  EnterWorkDir();
  program().config.ZipAdd = "zip -j -q";
  // The script fails without touching the file, so ReadConfig reads back what was written just
  // before.
  WriteShellScript(ProgDir() + "qpconfig", "exit 3\n");
  EXPECT_TRUE(RunSetupProgram(program()).ok());
  EXPECT_EQ(program().config.ZipAdd, "zip -j -q");
  EXPECT_TRUE(fs::equivalent(fs::current_path(), program().WorkDir));
}

TEST_F(SetupProgramTest, RealQpconfigWritesDefaultsAtStartUp) {
  const std::string built = BuiltProgram("qpconfig");
  if (!fs::exists(built)) GTEST_SKIP() << "qpconfig is not built";
  fs::current_path(root_.path());
  // Found beside the running program when the program directory has none.
  EXPECT_TRUE(RunSetupProgram(program()).ok());
  EXPECT_EQ(program().config.ZipExtract, "unzip -o -j -qq");
  // QPRDR points the real program at the program directory, where it creates its packets folder.
  EXPECT_EQ(program().config.PacketDir, ProgDir() + "packets/");
  EXPECT_TRUE(fs::is_directory(ProgDir() + "packets"));
}

class DosShellTest : public SetupProgramTest {
 protected:
  void SetUp() override {
    SetupProgramTest::SetUp();
    EnterWorkDir();
    Console& console = program().console;
    console.WriteAt(1, 1, "a screen before the shell");
    console.SetWindow(10, 5, 40, 12);
    console.SetAttribute(0x1E);
    console.GotoXY(3, 2);
    rig_.system.UnsetEnv("COMSPEC");
    rig_.system.UnsetEnv("SHELL");
    // Taken after the writes and settings above; ExpectConsoleAsBefore compares against these
    // cells and against the window, attribute and cursor position set here.
    cells_ = console.Cells();
  }
  void ExpectConsoleAsBefore() {
    Console& console = program().console;
    EXPECT_EQ(console.Cells(), cells_);
    EXPECT_EQ(console.Window().left, 10);
    EXPECT_EQ(console.Window().bottom, 12);
    EXPECT_EQ(console.Attribute(), 0x1E);
    EXPECT_EQ(console.WhereX(), 3);
    EXPECT_EQ(console.WhereY(), 2);
  }
  std::vector<Cell> cells_;
};

TEST_F(DosShellTest, ComspecRunsAndEverythingComesBack) {
  WriteShellScript(root_ / "myshell", "touch SHELL_RAN\ncd /\n");
  rig_.system.SetEnv("COMSPEC", root_ / "myshell");
  // SHELL points nowhere, so the script can only have run as COMSPEC, the first choice; even after
  // its cd /, the program ends in WorkDir.
  rig_.system.SetEnv("SHELL", "/nonexistent/shell");
  DosShell(program());
  EXPECT_TRUE(fs::exists(root_.path() / "WORK" / "SHELL_RAN"));
  EXPECT_EQ(rig_.terminal.suspensions, 1);
  EXPECT_TRUE(fs::equivalent(fs::current_path(), program().WorkDir));
  ExpectConsoleAsBefore();
}

TEST_F(DosShellTest, ShellVariableStandsInForComspec) {
  WriteShellScript(root_ / "myshell", "touch SHELL_RAN\n");
  rig_.system.SetEnv("SHELL", root_ / "myshell");
  DosShell(program());
  EXPECT_TRUE(fs::exists(root_.path() / "WORK" / "SHELL_RAN"));
  ExpectConsoleAsBefore();
}

TEST_F(DosShellTest, NoShellLeavesTheScreenAsItWas) {
  program().console.SetCursorShape(CursorShape::kHidden);
  DosShell(program());
  // With neither variable set nothing runs: there is no suspension, and the hidden cursor stays
  // hidden rather than being set again.
  EXPECT_EQ(rig_.terminal.suspensions, 0);
  EXPECT_EQ(program().console.GetCursorShape(), CursorShape::kHidden);
  ExpectConsoleAsBefore();
}

}  // namespace
