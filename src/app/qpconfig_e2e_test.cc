// qpconfig's screens in a real terminal (tmux): a tagline and a colour
// changed and saved through the ncurses path, and a file left as it was
// when the user quits.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "core/config.h"
#include "exec/command_runner.h"
#include "platform/system.h"
#include "setup/default_config.h"
#include "testing/built_program_run.h"
#include "testing/test_support.h"
#include "testing/tmux_session.h"

namespace {

// Fixture that writes a default configuration into the program directory before each test, so
// qpconfig finds a file there and opens its screens at once; `stored` keeps that record so a test
// can build the expected file from it.
class QpconfigEndToEndTest : public BuiltProgramRunTest {
 protected:
  void SetUp() override {
    BuiltProgramRunTest::SetUp();
    // When the base setup skipped the test or failed, nothing is written and `stored` stays
    // default.
    if (IsSkipped() || HasFatalFailure()) return;
    System system;
    stored = MakeDefaultConfig(system, ProgDir());
    WriteFile(ConfigPath(), SerializeConfig(stored));
  }
  std::string ConfigPath() const { return ProgDir() + kConfigFileName; }
  // The setup program started in its program directory.
  TmuxSession& Start() {
    // Started with no QPRDR, so qpconfig has to take the current directory as its program
    // directory because the file SetUp wrote is there.
    session_.emplace(ShellQuote(Built("qpconfig")), ProgDir(), std::map<std::string, std::string>{{"LANG", "C.UTF-8"}});
    return *session_;
  }

  ConfigRecord stored;
};

// Adds one tagline with Ins, then steps colour slot 0 up one with "+" (1B to 1C, as the screen
// shows), and saves with S.
TEST_F(QpconfigEndToEndTest, ATaglineAndAColourAreSavedFromTheScreens) {
  TmuxSession& tmux = Start();
  ASSERT_TRUE(tmux.WaitForText("Save and leave")) << Screen();
  tmux.SendText("T");
  ASSERT_TRUE(tmux.WaitForText("Ins adds one")) << Screen();
  tmux.SendKeys({"IC"});
  ASSERT_TRUE(tmux.WaitForText("Tagline 1: at most 45 characters")) << Screen();
  tmux.SendText("Typed in a real terminal");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText(" 1  Typed in a real terminal")) << Screen();
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("Save and leave")) << Screen();
  tmux.SendText("C");
  ASSERT_TRUE(tmux.WaitForText("Slot 0 = 1B: Light cyan on Blue")) << Screen();
  tmux.SendText("+");
  ASSERT_TRUE(tmux.WaitForText("Slot 0 = 1C: Light red on Blue")) << Screen();
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("Save and leave")) << Screen();
  tmux.SendText("S");
  EXPECT_EQ(tmux.WaitForExit(), 0) << Screen();

  // Only the changed fields differ from the stored defaults, so comparing whole serialized files
  // also proves nothing else moved.
  ConfigRecord expected = stored;
  expected.TaglineCount = 1;
  expected.TaglineTable = {"Typed in a real terminal"};
  expected.CurrentTagline = 1;
  expected.ColourTable[kHeaderLabels] = 0x1C;
  EXPECT_EQ(ReadFile(ConfigPath()), SerializeConfig(expected));
}

TEST_F(QpconfigEndToEndTest, QuittingLeavesTheFileAsItWas) {
  const std::string before = ReadFile(ConfigPath());
  TmuxSession& tmux = Start();
  ASSERT_TRUE(tmux.WaitForText("Save and leave")) << Screen();
  tmux.SendText("H");
  ASSERT_TRUE(tmux.WaitForText("Shift-F1")) << Screen();
  tmux.SendKeys({"Enter"});
  // Text typed after leaving the help screen must not reach the saved file; the byte comparison
  // below checks that.
  tmux.SendText("echo never saved");
  tmux.SendKeys({"Enter", "Escape"});
  ASSERT_TRUE(tmux.WaitForText("Save and leave")) << Screen();
  tmux.SendText("Q");
  ASSERT_TRUE(tmux.WaitForText("Leave without saving your changes? (Y/N)")) << Screen();
  tmux.SendText("Y");
  EXPECT_EQ(tmux.WaitForExit(), 0) << Screen();
  EXPECT_EQ(ReadFile(ConfigPath()), before);
}

}  // namespace
