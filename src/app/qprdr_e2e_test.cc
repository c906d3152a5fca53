// End-to-end runs of the built reader in a real terminal (tmux): the
// curses terminal, the key decoder and the program entry together.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "core/config.h"
#include "exec/command_runner.h"
#include "testing/built_program_run.h"
#include "testing/test_support.h"
#include "testing/tmux_session.h"

namespace fs = std::filesystem;

namespace {

// A start directory, a program directory with a configuration and an
// empty packet directory, and the reader started in tmux from there.
class QprdrEndToEndTest : public BuiltProgramRunTest {
 protected:
  void SetUp() override {
    BuiltProgramRunTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    fs::create_directories(root_.path() / "packets");
    stored_.PacketDir = root_.dir() + "packets/";
    stored_.SoundOn = 1;
    stored_.ProgramDir = "/not/yet/settled/";
    WriteFile(ConfigPath(), SerializeConfig(stored_));
  }

  // Starts the reader with the given switches; its process id goes to a
  // file so that tests can signal it.
  TmuxSession& Start(const std::string& switches, int columns = 80, int rows = 25,
                     const std::string& term = "tmux-256color") {
    std::string command = "echo $$ > " + ShellQuote(PidPath()) + "; exec " + ShellQuote(Built("qprdr")) + " " + switches;
    session_.emplace(command, StartDir(),
                     std::map<std::string, std::string>{{"QPRDR", ProgDir()}, {"LANG", "C.UTF-8"}, {"TERM", term}},
                     columns, rows);
    return *session_;
  }

  std::string ConfigPath() const { return ProgDir() + "QP-RDR.CFG"; }
  std::string PidPath() const { return root_.dir() + "qprdr.pid"; }
  ConfigRecord StoredAfterwards() const {
    ConfigRecord config;
    EXPECT_TRUE(ParseConfig(ReadFile(ConfigPath()), config));
    return config;
  }
  pid_t ReaderPid() const {
    std::ifstream in(PidPath());
    pid_t pid = 0;
    in >> pid;
    return pid;
  }

  ConfigRecord stored_;
};

TEST_F(QprdrEndToEndTest, NoMailEndsWithOneAndWritesTheConfiguration) {
  TmuxSession& session = Start("-b");
  ASSERT_TRUE(session.WaitForText("Press Enter or F10 to Continue")) << session.Capture();
  session.SendKeys({"F10"});
  ASSERT_TRUE(session.WaitForText("There is no Mail to be found.")) << session.Capture();
  EXPECT_NE(session.Capture().find("WARNING"), std::string::npos) << session.Capture();
  // The folder that was searched, in the box and after the run.
  EXPECT_NE(session.Capture().find("Looked in " + root_.dir() + "packets/"), std::string::npos) << session.Capture();
  session.SendKeys({"Enter"});

  EXPECT_EQ(session.WaitForExit(), 1) << session.Capture();
  // The switch toggled the sound; the configuration written at the end
  // holds the toggled value.
  EXPECT_EQ(StoredAfterwards().SoundOn, 0);
  // The terminal is back on its normal screen: the program's is gone.
  EXPECT_EQ(session.Capture().find("WARNING"), std::string::npos) << session.Capture();
}

// The terminals the reader is used in: each draws the start screen and
// the WARNING box, and takes F10 and Enter.
TEST_F(QprdrEndToEndTest, NoMailRunOnEachTerminalType) {
  for (const char* term : {"xterm-256color", "screen-256color", "linux"}) {
    TmuxSession& session = Start("", 80, 25, term);
    ASSERT_TRUE(session.WaitForText("Press Enter or F10 to Continue")) << term << "\n" << session.Capture();
    session.SendKeys({"F10"});
    ASSERT_TRUE(session.WaitForText("There is no Mail to be found.")) << term << "\n" << session.Capture();
    session.SendKeys({"Enter"});
    EXPECT_EQ(session.WaitForExit(), 1) << term << "\n" << session.Capture();
  }
}

TEST_F(QprdrEndToEndTest, TerminateSignalEndsTheRunInOrder) {
  TmuxSession& session = Start("-b");
  ASSERT_TRUE(session.WaitForText("Press Enter or F10 to Continue")) << session.Capture();
  pid_t pid = ReaderPid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTERM), 0);

  EXPECT_EQ(session.WaitForExit(), 7) << session.Capture();
  // The signal came before the switches were read, so only the program
  // directory the run settled on shows that the configuration was written.
  EXPECT_EQ(StoredAfterwards().ProgramDir, root_.dir() + "prog/");
  EXPECT_EQ(session.Capture().find("Press Enter or F10 to Continue"), std::string::npos) << session.Capture();
}

// Raw mode: Ctrl-C reaches the program as a key, which asks before it
// leaves, instead of killing it.
TEST_F(QprdrEndToEndTest, CtrlCAsksAndYesEndsWithSeven) {
  TmuxSession& session = Start("");
  ASSERT_TRUE(session.WaitForText("Press Enter or F10 to Continue")) << session.Capture();
  session.SendKeys({"C-c"});
  ASSERT_TRUE(session.WaitForText("You pressed Ctrl-C. Do you wish to exit?")) << session.Capture();
  session.SendKeys({"n"});
  session.SendKeys({"C-c"});
  ASSERT_TRUE(session.WaitForText("You pressed Ctrl-C. Do you wish to exit?")) << session.Capture();
  session.SendKeys({"y"});

  EXPECT_EQ(session.WaitForExit(), 7) << session.Capture();
}

TEST_F(QprdrEndToEndTest, InterruptFromOutsideAsksLikeCtrlC) {
  TmuxSession& session = Start("");
  ASSERT_TRUE(session.WaitForText("Press Enter or F10 to Continue")) << session.Capture();
  ASSERT_EQ(kill(ReaderPid(), SIGINT), 0);
  ASSERT_TRUE(session.WaitForText("You pressed Ctrl-C. Do you wish to exit?")) << session.Capture();
  session.SendKeys({"y"});

  EXPECT_EQ(session.WaitForExit(), 7) << session.Capture();
}

// Too small a terminal shows a notice over what fits of the screen, and
// takes no key that would act on the part out of view, until it is made
// large enough.
TEST_F(QprdrEndToEndTest, SmallTerminalShowsANoticeUntilItGrows) {
  TmuxSession& session = Start("", 79, 25);
  ASSERT_TRUE(session.WaitForText("Quillpost needs a terminal of at least 80 columns and 24 rows")) << session.Capture();
  session.SendKeys({"Enter"});
  // The Enter is read, and ignored, while the terminal is still too small.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  session.Resize(80, 24);
  ASSERT_TRUE(session.WaitForText("Press Enter or F10 to Continue")) << session.Capture();
  EXPECT_EQ(session.Capture().find("Quillpost needs"), std::string::npos) << session.Capture();
  EXPECT_EQ(session.Capture().find("There is no Mail"), std::string::npos) << session.Capture();
  session.SendKeys({"F10"});
  ASSERT_TRUE(session.WaitForText("There is no Mail to be found.")) << session.Capture();
}

// The screen follows the terminal: one made smaller, down to 80 x 24,
// keeps the whole screen in view, the status line on its last row.
TEST_F(QprdrEndToEndTest, TerminalShrunkTo80x24KeepsTheScreen) {
  TmuxSession& session = Start("", 80, 30);
  ASSERT_TRUE(session.WaitForText("Press Enter or F10 to Continue")) << session.Capture();
  session.SendKeys({"F10"});
  ASSERT_TRUE(session.WaitForText("There is no Mail to be found.")) << session.Capture();
  session.Resize(80, 24);
  ASSERT_TRUE(session.WaitForText("WARNING")) << session.Capture();
  EXPECT_EQ(session.Capture().find("Quillpost needs"), std::string::npos) << session.Capture();
  session.SendKeys({"Enter"});
  EXPECT_EQ(session.WaitForExit(), 1) << session.Capture();
}

}  // namespace
