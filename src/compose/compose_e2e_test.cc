// A reply written with a real editor (vi) in a real terminal (tmux): the
// reader hands the terminal to the editor and takes it back, and the text
// typed as UTF-8 lands in the reply file as code page 437.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "core/config.h"
#include "exec/command_runner.h"
#include "platform/system.h"
#include "qwkgen/packet_writer.h"
#include "setup/default_config.h"
#include "testing/built_program_run.h"
#include "testing/test_support.h"
#include "testing/tmux_session.h"
#include "testing/whole_run.h"

namespace fs = std::filesystem;

namespace {

bool ViAvailable() { return access("/usr/bin/vi", X_OK) == 0; }

class ComposeEndToEndTest : public BuiltProgramRunTest {
 protected:
  void SetUp() override {
    if (!ViAvailable()) GTEST_SKIP() << "vi is not installed";
    BuiltProgramRunTest::SetUp();
  }
  std::string Work(const std::string& name) const { return root_.dir() + "start/WORK/" + name; }
};

TEST_F(ComposeEndToEndTest, ReplyTypedInViLandsInTheReplyFile) {
  System system;
  ConfigRecord config = PrepareRunFolders(root_, system);
  config.EditorCommand = "/usr/bin/vi -u NONE -i NONE";
  config.TaglineOn = 0;
  config.SoundOn = 0;
  WriteFile(ProgDir() + kConfigFileName, SerializeConfig(config));

  qwkgen::PacketSpec contents;
  qwkgen::Message message;
  message.number = 3;
  message.from = "ANN";
  message.subject = "Lunch";
  message.lines = {"Shall we meet at the caf\x82?"};
  contents.conferences = {{0, "Main Board", {message}}};
  ASSERT_TRUE(qwkgen::WritePacket(contents, config.PacketDir, "DEMO", qwkgen::ArchiveMethod::kZip));

  TmuxSession& session = StartReader("-e", {{"TZ", "UTC"}});
  ASSERT_TRUE(session.WaitForText("Press Enter or F10 to Continue")) << Screen();
  ASSERT_TRUE(Press({"F10"}, "Mail Packets")) << Screen();
  ASSERT_TRUE(Press({"Enter"}, "Press <ANY> key")) << Screen();
  ASSERT_TRUE(Press({"Space"}, "Shall we meet at the caf\u00E9?")) << Screen();

  ASSERT_TRUE(Type("R", "Message Information")) << Screen();
  ASSERT_TRUE(Press({"F9"}, config.MessageFileName)) << Screen();
  session.SendText("i");
  session.SendText("Yes, at the caf\u00E9 \u00BD past one \u250C\u2500\u2510");
  ASSERT_TRUE(session.WaitForText("Yes, at the caf\u00E9")) << Screen();
  session.SendKeys({"Escape"});
  // vi takes an Escape as a key of its own only when nothing follows it
  // at once; on a busy machine ":w" could otherwise arrive with it.
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  // The default configuration gives the quote to the editor too: vi has a
  // second file to edit, and it holds the message answered.
  session.SendText(":w");
  ASSERT_TRUE(Press({"Enter"}, "MSGTMP")) << Screen();
  session.SendText(":n");
  ASSERT_TRUE(Press({"Enter"}, config.QuoteFileName)) << Screen();
  // A screen is drawn row by row: wait for the row, not only the first.
  EXPECT_TRUE(session.WaitForText("Shall we meet at the caf\u00E9?")) << Screen();
  session.SendText(":q");
  // The reader's screen is back as it was.
  ASSERT_TRUE(Press({"Enter"}, "Subj: Lunch")) << Screen();
  EXPECT_TRUE(session.WaitForText("Shall we meet at the caf\u00E9?")) << Screen();

  ASSERT_TRUE(Type("Q", " Conferences ")) << Screen();
  ASSERT_TRUE(Press({"Escape"}, "Exit & save replies")) << Screen();
  ASSERT_TRUE(Type("E", "Mail Packets")) << Screen();
  session.SendKeys({"Escape"});
  EXPECT_EQ(session.WaitForExit(), 0) << Screen();

  std::string replies = ReadFile(Work("DEMO.MSG"));
  ASSERT_EQ(replies.size(), 128u * 3);
  EXPECT_EQ(replies.substr(128 + 21, 3), "ANN");
  EXPECT_EQ(replies.substr(128 + 108, 8), "3       ");
  EXPECT_EQ(replies.substr(256, 32), "Yes, at the caf\x82 \xAB past one \xDA\xC4\xBF\xE3");
}

}  // namespace
