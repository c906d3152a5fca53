/*
 * Tests the single exit path: FatalExit's per-code messages and tidying, the work-directory
 * switches, window and screen restoration, configuration writes that fail, exits started during an
 * exit, and EndAtOnce. Each fixture builds a run that is already inside start/WORK, which holds
 * three packet files, and installs the real run hooks so that erasing and saving actually touch
 * the disk. CurrentDirGuard undoes the directory changes that the fixture and FatalExit make. Most
 * tests go through Exit, which turns the thrown ProgramExit back into a code.
 */
#include "app/fatal_exit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <filesystem>
#include <string>
#include <utility>

#include "core/config.h"
#include "packet/program.h"
#include "testing/file_faults.h"
#include "testing/recording_terminal.h"
#include "testing/test_support.h"
#include "ui/window.h"

namespace fs = std::filesystem;

namespace {

// A run that has entered its work directory: the program directory holds
// the configuration, WORK below the start directory holds a packet's files.
class FatalExitTest : public testing::Test {
 protected:
  // WipeWork starts off, so the WORK directory itself survives an exit and only its files show
  // whether it was erased. WORK sits directly below start, so FatalExit's step to ".." lands in
  // StartDir.
  FatalExitTest() {
    fs::create_directories(root.path() / "prog");
    fs::create_directories(root.path() / "start" / "WORK");
    program.config.ProgramDir = root.dir() + "prog/";
    program.config.WipeWork = 0;
    program.StartDir = root / "start";
    program.WorkDir = root / "start/WORK";
    fs::current_path(program.WorkDir);
    InstallRunHooks(program);
    for (const char* name : {"MESSAGES.DAT", "CONTROL.DAT", "001.NDX"}) WriteFile(program.WorkDir + "/" + name, "x");
  }

  // Runs FatalExit and returns the code it ended with.
  int Exit(int code) {
    // FatalExit always ends by throwing; orderly is true only for this path, while EndAtOnce
    // throws it false. A return is reported as a failure with -1.
    try {
      FatalExit(program, static_cast<ExitCode>(code));
    } catch (const ProgramExit& exit) {
      EXPECT_TRUE(exit.orderly);
      return exit.code;
    }
    ADD_FAILURE() << "FatalExit returned";
    return -1;
  }

  bool WorkFilesKept() const { return fs::exists(program.WorkDir + "/MESSAGES.DAT"); }
  bool InDirectory(const std::string& dir) const { return fs::equivalent(fs::current_path(), dir); }
  bool ConfigWritten() const { return fs::exists(program.config.ProgramDir + "QP-RDR.CFG"); }

  TempDir root;
  CurrentDirGuard keep_directory;
  System system;
  RecordingTerminal terminal;
  Program program{system, terminal};
};

struct ExitCase {
  int code;
  const char* message;  // nullptr: the code shows nothing
  bool keeps_work_dir;
};

class FatalExitCodes : public FatalExitTest, public testing::WithParamInterface<ExitCase> {};

TEST_P(FatalExitCodes, ShowsItsMessageAndTidiesAsTheTableSays) {
  const ExitCase& c = GetParam();
  // Key 13 dismisses the WARNING box. A code without a message gets no key, and an empty
  // texts_at_keys proves that nothing waited.
  if (c.message) terminal.Key(13);

  EXPECT_EQ(Exit(c.code), c.code);

  if (c.message) {
    EXPECT_TRUE(terminal.SawText(c.message));
    EXPECT_TRUE(terminal.SawText("WARNING"));
    EXPECT_EQ(terminal.PendingKeys(), 0u);
  } else {
    EXPECT_TRUE(terminal.texts_at_keys.empty()) << "a code without a message waited for a key";
  }
  // A code that keeps the directory zeroes EraseWork, which skips both the erase hook and the step
  // out to "..".
  EXPECT_EQ(WorkFilesKept(), c.keeps_work_dir);
  // Erased: back in the start directory; kept: still in the work directory.
  EXPECT_TRUE(InDirectory(c.keeps_work_dir ? program.WorkDir : program.StartDir));
  EXPECT_TRUE(fs::exists(program.WorkDir)) << "WipeWork is off";
  EXPECT_TRUE(ConfigWritten());
}

// Codes 0, 3 and 42 fall to the default entry: no message and nothing kept. Code 7 shows nothing
// but still keeps the work directory.
INSTANTIATE_TEST_SUITE_P(
    Table, FatalExitCodes,
    testing::Values(ExitCase{0, nullptr, false}, ExitCase{1, "There is no Mail to be found.", false},
                    ExitCase{2, "Could not find the file CONTROL.DAT. Recheck Archive program(s) paths.", false},
                    ExitCase{4, "Unable to move to the working directory.", true},
                    ExitCase{6, "Unable to create a reply file.", false}, ExitCase{7, nullptr, true},
                    ExitCase{8, "Unable to Archive/Unarchive the file.", true},
                    ExitCase{9, "Unknown archiving method.", true},
                    ExitCase{10, "Fatal Error. Switch! unable to read file.", true},
                    ExitCase{99, "Unable to allocate memory for Conferences.", false}, ExitCase{3, nullptr, false},
                    ExitCase{42, nullptr, false}),
    [](const testing::TestParamInfo<ExitCase>& info) { return "Code" + std::to_string(info.param.code); });

TEST(ExitCodeTable, MessagesAreWarningTextsOfTheirWidths) {
  // The box of code 99 is one column wider than its text.
  const std::pair<int, int> widths[] = {{1, 31}, {2, 72}, {4, 42}, {6, 32}, {8, 39}, {9, 27}, {10, 43}, {99, 45}};
  for (auto [code, width] : widths) {
    const ExitCodeInfo info = ExitCodeDescription(code);
    EXPECT_EQ(info.width, width) << code;
    const std::string message = info.message;
    EXPECT_EQ(message.substr(0, 3), "\r\n ") << code;
    EXPECT_EQ(message.back(), ' ') << code;
  }
  // Any code missing from the switch, negative ones included, yields kNoMessage's empty text.
  for (int code : {0, 3, 5, 7, 11, 98, 100, -1}) EXPECT_STREQ(ExitCodeDescription(code).message, "") << code;
}

// The removal succeeds only because the erase hook emptied WORK and the current directory moved to
// ".." before it.
TEST_F(FatalExitTest, WipeWorkRemovesTheWorkDirectory) {
  program.config.WipeWork = 1;
  EXPECT_EQ(Exit(0), 0);
  EXPECT_FALSE(fs::exists(program.WorkDir));
  EXPECT_TRUE(InDirectory(program.StartDir));
}

// Code 7 zeroes EraseWork, so the WipeWork removal condition fails even though WipeWork is 1.
TEST_F(FatalExitTest, WipeWorkKeepsADirectoryTheCodeKeeps) {
  program.config.WipeWork = 1;
  EXPECT_EQ(Exit(7), 7);
  EXPECT_TRUE(WorkFilesKept());
  EXPECT_TRUE(InDirectory(program.WorkDir));
}

// UseWorkAsIs alone is enough to make TidyWorkDir leave WORK without erasing anything.
TEST_F(FatalExitTest, SwitchEOffKeepsTheFilesButLeavesTheDirectory) {
  program.EraseWork = 0;
  program.UseWorkAsIs = 1;  // switch P: nothing erased, but back to the start directory
  EXPECT_EQ(Exit(0), 0);
  EXPECT_TRUE(WorkFilesKept());
  EXPECT_TRUE(InDirectory(program.StartDir));

  program.UseWorkAsIs = 0;
  // The first exit moved to StartDir. Re-entering WORK shows that with both switches at 0 the exit
  // stays put.
  fs::current_path(program.WorkDir);
  EXPECT_EQ(Exit(0), 0);
  EXPECT_TRUE(InDirectory(program.WorkDir));
}

TEST_F(FatalExitTest, ClosesEveryWindowAndRestoresTheScreen) {
  program.screen_info.start_attribute = 0x07;
  // CloseAllWindows keeps closing until Count is 0. The final Clear uses start_attribute, so every
  // sampled row must read blank with attribute 0x07.
  ASSERT_EQ(OpenWindow(program, 10, 5, 40, 10, 0, " One ", 0x1F, 0x1F, 0x1F), 0);
  ASSERT_EQ(OpenWindow(program, 20, 8, 50, 14, 1, " Two ", 0x4E, 0x4E, 0x4E), 1);
  program.console.SetCursorShape(CursorShape::kHidden);

  EXPECT_EQ(Exit(0), 0);
  EXPECT_EQ(program.windows.Count(), 0);
  EXPECT_EQ(program.console.GetCursorShape(), CursorShape::kNormal);
  const Console& shown = terminal.Screen();
  for (int row : {1, 8, 25}) {
    EXPECT_EQ(shown.RowText(row), std::string(80, ' ')) << row;
    EXPECT_EQ(shown.GetCell(30, row).attr, 0x07) << row;
  }
  EXPECT_TRUE(program.ConferenceTable.empty());
}

TEST_F(FatalExitTest, ConfigurationThatCannotBeWrittenIsReported) {
  // A missing program directory makes save_config return false. Its warning consumes key 13, and
  // code 0 still erases the files.
  program.config.ProgramDir = root.dir() + "missing/";
  terminal.Key(13);
  EXPECT_EQ(Exit(0), 0);
  EXPECT_TRUE(terminal.SawText("Unable to save the configuration file."));
  EXPECT_FALSE(WorkFilesKept());
}

// A full disk or a read-only program directory when the run ends: the
// user is told, and the configuration file of the last run stays whole.
TEST_F(FatalExitTest, AConfigurationWriteThatFailsLeavesTheOldFileWhole) {
  const std::string old_file = SerializeConfig(program.config);
  // Each fault gets a fresh Program and terminal, so exit_in_progress and recorded texts never
  // carry over. The UserName changes each time, so any partial write would differ from old_file.
  // The single entry left is the configuration itself. Code 7 shows no message, so the one key
  // answers the save warning.
  for (const testing_faults::NamedFault& c : testing_faults::RewriteFaults(100)) {
    WriteFile(program.config.ProgramDir + "QP-RDR.CFG", old_file);
    program.config.UserName = std::string("CHANGED BY ") + c.name;
    RecordingTerminal told;
    Program run{system, told};
    InstallRunHooks(run);
    run.config = program.config;
    run.StartDir = program.StartDir;
    run.WorkDir = program.WorkDir;
    told.Key(13);
    ScopedFileFault fault(c.At(program.config.ProgramDir));
    try {
      FatalExit(run, ExitCode::kStopped);
      ADD_FAILURE() << c.name << ": FatalExit returned";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.code, 7) << c.name;
    }
    EXPECT_TRUE(told.SawText("Unable to save the configuration file.")) << c.name;
    EXPECT_EQ(ReadFile(program.config.ProgramDir + "QP-RDR.CFG"), old_file) << c.name;
    EXPECT_EQ(std::distance(fs::directory_iterator(program.config.ProgramDir), fs::directory_iterator()), 1)
        << c.name << ": a temporary file stayed";
  }
}

TEST_F(FatalExitTest, ConfigurationHoldsTheSettingsOfTheRun) {
  program.config.SoundOn = 0;
  program.config.UserName = "A READER";
  EXPECT_EQ(Exit(7), 7);
  ConfigRecord written;
  ASSERT_TRUE(ParseConfig(ReadFile(program.config.ProgramDir + "QP-RDR.CFG"), written));
  EXPECT_EQ(written.SoundOn, 0);
  EXPECT_EQ(written.UserName, "A READER");
}

// An exit asked for while the exit's own warning waits (the terminal hangs
// up, or Ctrl-C is answered Y) only dismisses the warning; the first exit
// finishes with its own code and its own clean-up.
TEST_F(FatalExitTest, ExitFromInsideTheWarningDoesNotStartOver) {
  // The hang-up fires during the code-1 warning's key wait. Its hook calls FatalExit while the
  // exit is in progress, which throws code 7; RunExitStep swallows that, and the outer exit goes
  // on to erase with code 1. ExitInProgress's destructor clears the flag as the exception leaves.
  terminal.HangUp();
  EXPECT_EQ(Exit(1), 1);
  EXPECT_FALSE(WorkFilesKept());
  EXPECT_TRUE(ConfigWritten());
  EXPECT_FALSE(program.exit_in_progress);
}

TEST_F(FatalExitTest, CtrlCAnsweredYesInsideTheWarningFinishesTheExit) {
  // Inside the code-8 warning, Ctrl-C asks its question and Y starts a nested exit that only ends
  // the wait. Code 8 keeps the directory, so the files stay.
  terminal.Key(3).Type("Y");
  EXPECT_EQ(Exit(8), 8);
  EXPECT_TRUE(terminal.SawText("You pressed Ctrl-C. Do you wish to exit?"));
  EXPECT_TRUE(WorkFilesKept());
  EXPECT_TRUE(ConfigWritten());
}

TEST_F(FatalExitTest, ExitBeforeTheWorkDirectoryExistsTouchesNoFiles) {
  const std::string current = program.WorkDir;
  // With WorkDir empty, InWorkDir is false and both the erase and the removal are skipped, so the
  // current directory and its files stay as they are.
  program.WorkDir.clear();
  program.StartDir.clear();
  EXPECT_EQ(Exit(0), 0);
  EXPECT_TRUE(fs::exists(current + "/MESSAGES.DAT"));
  EXPECT_TRUE(InDirectory(current));
}

TEST_F(FatalExitTest, EndAtOnceSkipsTheCleanUpAndKeepsItsMessageForAfterTheScreen) {
  try {
    // kUnopenableFile maps to status 1. The message is drawn at the cursor on row 1 and kept,
    // newline included, for after the screen is gone; no hook runs, so no configuration file
    // appears.
    EndAtOnce(program, ExitCode::kUnopenableFile, "Error openning the file 001.NDX.\n");
    ADD_FAILURE() << "EndAtOnce returned";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 1);
    EXPECT_FALSE(exit.orderly);
  }
  EXPECT_TRUE(WorkFilesKept());
  EXPECT_FALSE(ConfigWritten());
  EXPECT_EQ(terminal.Screen().RowText(1).substr(0, 32), "Error openning the file 001.NDX.");
  EXPECT_EQ(terminal.kept_after_exit, "Error openning the file 001.NDX.\n");
}

}  // namespace
