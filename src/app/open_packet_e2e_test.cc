// End-to-end runs of the built reader and setup program in a real terminal
// (tmux): the first run without a configuration, and a generated packet
// opened from the packet list and read through to the end of the run.
#include <gtest/gtest.h>
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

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

constexpr char kStartScreen[] = "Press Enter or F10 to Continue";
constexpr char kMainMenuStatus[] = "Use cursor keys, or B, E, F, M, N, S, or U";
constexpr char kGoodbyeText[] = "Thanks for calling the Demo BBS";

// A program directory (QPRDR) and a start directory; the reader runs in
// tmux from the start directory, in UTC so that file times read the same
// in the test and in the reader.
class OpenPacketEndToEndTest : public BuiltProgramRunTest {
 protected:
  std::string ConfigPath() const { return ProgDir() + kConfigFileName; }
  TmuxSession& Start(const std::string& switches = "") { return StartReader(switches, {{"TZ", "UTC"}}); }
};

TEST_F(OpenPacketEndToEndTest, FirstRunWithoutConfigurationRunsTheSetupProgramAndReachesTheStartScreen) {
  ASSERT_FALSE(fs::exists(ConfigPath()));
  TmuxSession& session = Start();

  // qpconfig, found beside the reader, writes the defaults and opens its
  // screens on the terminal the reader handed over; Q leaves them.
  ASSERT_TRUE(session.WaitForText("Quit without saving")) << Screen();
  EXPECT_TRUE(Shows("Quillpost Setup: QP-RDR.CFG")) << Screen();
  session.SendText("Q");
  ASSERT_TRUE(session.WaitForText(kStartScreen)) << Screen();

  ASSERT_TRUE(fs::exists(ConfigPath()));
  ConfigRecord written;
  ASSERT_TRUE(ParseConfig(ReadFile(ConfigPath()), written));
  EXPECT_EQ(written.ProgramDir, ProgDir());
  EXPECT_EQ(written.PacketDir, ProgDir() + "packets/");
  EXPECT_TRUE(fs::is_directory(written.PacketDir));

  // The reader works with what it was given: an empty packet directory.
  session.SendKeys({"F10"});
  ASSERT_TRUE(session.WaitForText("There is no Mail to be found.")) << Screen();
  session.SendKeys({"Enter"});
  EXPECT_EQ(session.WaitForExit(), 1) << Screen();
  EXPECT_FALSE(fs::exists(StartDir() + "/WORK"));
}

// 1994-06-15 12:00:00 UTC.
constexpr std::time_t kPacketTime = 771681600;

TEST_F(OpenPacketEndToEndTest, PacketFromTheListIsCountedReadAndLeftWithZero) {
  System system;
  const ConfigRecord config = PrepareRunFolders(root_, system);
  WriteFile(ConfigPath(), SerializeConfig(config));

  // Two conferences of five messages; the fifth of each is to the user.
  qwkgen::PacketSpec contents = qwkgen::SimplePacket(2, 5);
  contents.goodbye_file = "GOODBYE";
  contents.goodbye_text = std::string(kGoodbyeText) + "\r\n";
  ASSERT_TRUE(qwkgen::WritePacket(contents, config.PacketDir, "DEMO", qwkgen::ArchiveMethod::kZip));
  const std::string packet = config.PacketDir + "DEMO.QWK";
  const utimbuf times{kPacketTime, kPacketTime};
  ASSERT_EQ(utime(packet.c_str(), &times), 0);
  char list_line[40];
  std::snprintf(list_line, sizeof list_line, "DEMO     06-15-94 12:00 %3dK", static_cast<int>(fs::file_size(packet) / 1024));

  TmuxSession& session = Start();
  ASSERT_TRUE(session.WaitForText(kStartScreen)) << Screen();
  session.SendKeys({"F10"});
  ASSERT_TRUE(session.WaitForText("Mail Packets")) << Screen();
  EXPECT_TRUE(Shows(list_line)) << "no line \"" << list_line << "\" in\n" << Screen();

  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("Press <ANY> key")) << Screen();
  EXPECT_TRUE(Shows("Message Count")) << Screen();
  EXPECT_TRUE(Shows("Door: QMail")) << Screen();
  EXPECT_TRUE(Shows("Conference Name: Conf 1")) << Screen();
  EXPECT_TRUE(Shows("Number of Messages:   5 -\u00BB  10")) << Screen();
  EXPECT_TRUE(Shows("Personal Messages:   2")) << Screen();

  // The reader opens the personal messages first: the first of them is
  // message 5 of conference 0, to the user.
  session.SendKeys({"Space"});
  ASSERT_TRUE(session.WaitForText("Message 5 of conference 0.")) << Screen();
  EXPECT_TRUE(Shows("Subj: Topic 1")) << Screen();
  EXPECT_TRUE(Shows("From: Writer 4")) << Screen();
  EXPECT_TRUE(Shows("  To: TEST USER")) << Screen();

  session.SendText("Q");
  ASSERT_TRUE(session.WaitForText(" Conferences ")) << Screen();
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitForText(kMainMenuStatus)) << Screen();
  EXPECT_TRUE(Shows("Exit & save replies")) << Screen();

  session.SendText("E");
  ASSERT_TRUE(session.WaitForText("<Press ANY key>")) << Screen();
  EXPECT_TRUE(Shows(kGoodbyeText)) << Screen();
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("Mail Packets")) << Screen();
  session.SendKeys({"Escape"});

  EXPECT_EQ(session.WaitForExit(), 0) << Screen();
  // A normal end with the default settings erases and removes WORK.
  EXPECT_FALSE(fs::exists(StartDir() + "/WORK"));
  EXPECT_TRUE(fs::exists(packet));
}

}  // namespace
