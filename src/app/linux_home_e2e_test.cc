// The built reader in a real terminal (tmux) as a new Linux user meets it:
// the first run in an empty home folder makes the XDG folders (through the
// real qpconfig) and reads a packet placed in the packet folder there, and
// a packet named on the command line opens at once without being moved or
// changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "core/config.h"
#include "core/exit_code.h"
#include "core/file_places.h"
#include "exec/command_runner.h"
#include "platform/system.h"
#include "qwkgen/packet_writer.h"
#include "setup/default_config.h"
#include "testing/built_program_run.h"
#include "testing/test_support.h"
#include "testing/tmux_session.h"

namespace fs = std::filesystem;

namespace {

constexpr char kStartScreen[] = "Press Enter or F10 to Continue";

class LinuxHomeEndToEndTest : public BuiltProgramRunTest {
 protected:
  void SetUp() override {
    BuiltProgramRunTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* dir : {"home", "downloads"}) fs::create_directories(root_.path() / dir);
  }
  std::string Home() const { return root_.dir() + "home"; }

  // The reader started in the start folder with these words; QPRDR and
  // the XDG variables are empty (unset for the reader) unless given.
  TmuxSession& Run(const std::string& words, std::map<std::string, std::string> environment = {}) {
    std::map<std::string, std::string> full = {{"HOME", Home()},         {"QPRDR", ""},
                                               {"XDG_CONFIG_HOME", ""},  {"XDG_DATA_HOME", ""},
                                               {"XDG_CACHE_HOME", ""},   {"LANG", "C.UTF-8"},
                                               {"PATH", BinaryDir() + ":/usr/bin:/bin"}};
    for (const auto& [name, value] : environment) full[name] = value;
    return StartReader(words, full);
  }
  // From the message count screen of an open packet back to the packet
  // list and out of the run.
  void ReadOneMessageAndLeave() {
    ASSERT_TRUE(session_->WaitForText("Press <ANY> key")) << Screen();
    ASSERT_TRUE(Press({"Space"}, "of conference 0.")) << Screen();
    ASSERT_TRUE(Type("Q", " Conferences ")) << Screen();
    ASSERT_TRUE(Press({"Escape"}, "Exit & save replies")) << Screen();
    ASSERT_TRUE(Type("E", "Mail Packets")) << Screen();
    session_->SendKeys({"Escape"});
    EXPECT_EQ(session_->WaitForExit(), 0) << Screen();
  }
};

TEST_F(LinuxHomeEndToEndTest, FirstRunInAnEmptyHomeMakesTheXdgFoldersAndReadsThePacketThere) {
  const std::string packets = Home() + "/.local/share/quillpost/packets/";
  fs::create_directories(packets);
  ASSERT_TRUE(qwkgen::WritePacket(qwkgen::SimplePacket(1, 3), packets, "DEMO", qwkgen::ArchiveMethod::kZip));

  Run("", {{"EDITOR", "nano"}});
  // No configuration anywhere: the setup program opens on the defaults it
  // has just written.
  ASSERT_TRUE(session_->WaitForText("Save and leave")) << Screen();
  ASSERT_TRUE(Type("S", kStartScreen)) << Screen();
  ASSERT_TRUE(Press({"Enter"}, "Mail Packets")) << Screen();
  EXPECT_TRUE(session_->WaitForText("DEMO ")) << Screen();
  EXPECT_TRUE(session_->WaitForText("Enter to open a packet, Esc to quit")) << Screen();
  session_->SendKeys({"Enter"});
  ReadOneMessageAndLeave();

  ConfigRecord written;
  ASSERT_TRUE(ParseConfig(ReadFile(Home() + "/.config/quillpost/QP-RDR.CFG"), written));
  EXPECT_EQ(written.ProgramDir, Home() + "/.config/quillpost/");
  EXPECT_EQ(written.PacketDir, packets);
  EXPECT_EQ(written.ReplyDir, Home() + "/.local/share/quillpost/replies/");
  EXPECT_EQ(written.EditorCommand, "") << "EDITOR is read when the editor starts, not frozen";
  EXPECT_EQ(written.QuoteToEditor, "Y");
  EXPECT_TRUE(fs::is_directory(Home() + "/.cache/quillpost"));
  EXPECT_TRUE(fs::is_empty(StartDir())) << "nothing is left where the reader was started";
}

TEST_F(LinuxHomeEndToEndTest, APacketNamedOnTheCommandLineOpensAtOnceAndStaysWhereItWas) {
  // The old way: a program directory named by QPRDR.
  fs::create_directories(root_.path() / "prog");
  System system;
  ConfigRecord config = MakeDefaultConfig(system, root_.dir() + "prog/");
  config.SoundOn = 1;
  std::string failed_dir;
  ASSERT_TRUE(CreateConfiguredDirectories(config, failed_dir)) << failed_dir;
  WriteFile(root_.dir() + "prog/" + kConfigFileName, SerializeConfig(config));
  ASSERT_TRUE(qwkgen::WritePacket(qwkgen::SimplePacket(1, 3), root_.dir() + "downloads/", "BOARD",
                                  qwkgen::ArchiveMethod::kZip));
  const std::string downloaded = root_.dir() + "downloads/BOARD.QWK";
  const std::string before = ReadFile(downloaded);

  // Switches come first; the path is relative to where the reader starts.
  Run("-b ../downloads/BOARD.QWK", {{"QPRDR", root_.dir() + "prog/"}});
  ASSERT_TRUE(session_->WaitForText(kStartScreen)) << Screen();
  // Enter continues, and the packet opens without the packet list.
  ASSERT_TRUE(Press({"Enter"}, "Press <ANY> key")) << Screen();
  ReadOneMessageAndLeave();

  EXPECT_EQ(ReadFile(downloaded), before) << "the user's file is neither moved nor changed";
  EXPECT_TRUE(fs::exists(config.PacketDir + "BOARD.QWK"));
  ConfigRecord after;
  ASSERT_TRUE(ParseConfig(ReadFile(root_.dir() + "prog/" + kConfigFileName), after));
  EXPECT_EQ(after.SoundOn, 0) << "the switch before the packet was read";
}

TEST_F(LinuxHomeEndToEndTest, AnXdgVariableAtAFileEndsWithTheReasonAndItsOwnStatus) {
  WriteFile(root_.dir() + "a-file", "not a folder");
  // What the reader says after leaving the screen goes to a file: a line
  // printed at the bottom of the pane can scroll away.
  Run("2> " + ShellQuote(root_.dir() + "said"), {{"XDG_DATA_HOME", root_.dir() + "a-file"}});
  EXPECT_EQ(session_->WaitForExit(), ExitStatus(ExitCode::kNoFolders)) << Screen();
  EXPECT_EQ(ReadFile(root_.dir() + "said"),
            "qprdr: XDG_DATA_HOME: cannot make the folder " + root_.dir() + "a-file/quillpost: Not a directory\n");
  EXPECT_EQ(ReadFile(root_.dir() + "a-file"), "not a folder");
  EXPECT_TRUE(fs::is_empty(StartDir()));
}

}  // namespace
