// End-to-end runs of the built reader in a real terminal (tmux) that leave
// a packet: the reply packet written with the kept reply only, and an
// archiver killed while packing, which leaves the user's replies whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "core/config.h"
#include "exec/command_runner.h"
#include "platform/system.h"
#include "qwkgen/packet_writer.h"
#include "setup/default_config.h"
#include "testing/reply_file_fixture.h"
#include "testing/built_program_run.h"
#include "testing/test_support.h"
#include "testing/tmux_session.h"
#include "testing/whole_run.h"

namespace fs = std::filesystem;

namespace {

using testing_replies::FixtureReply;
using testing_replies::ReplyFileBytes;

FixtureReply Reply(const std::string& subject) {
  FixtureReply reply;
  reply.subject = subject;
  reply.lines = {"Text of " + subject + "."};
  return reply;
}

// A packet of two conferences and the reply packet of an earlier call with
// two replies, which the reader unpacks into Replies.
class ReplyPacketEndToEndTest : public BuiltProgramRunTest {
 protected:
  void SetUp() override {
    BuiltProgramRunTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    System system;
    config_ = PrepareRunFolders(root_, system);
    config_.UnpackReplies = 1;
    qwkgen::PacketSpec contents = qwkgen::SimplePacket(2, 3);
    contents.bbs_id = "DEMO";
    ASSERT_TRUE(qwkgen::WritePacket(contents, config_.PacketDir, "DEMO", qwkgen::ArchiveMethod::kZip));
    TempDir scratch;
    WriteFile(scratch / "DEMO.MSG", replies_);
    ASSERT_TRUE(qwkgen::PackFiles(scratch.path().string(), {"DEMO.MSG"}, ReplyPacket(), qwkgen::ArchiveMethod::kZip));
    old_packet_ = ReadFile(ReplyPacket());
  }

  std::string WorkDir() const { return root_.dir() + "start/WORK"; }
  std::string ReplyPacket() const { return config_.ReplyDir + "DEMO.REP"; }

  TmuxSession& Start() {
    WriteFile(ProgDir() + kConfigFileName, SerializeConfig(config_));
    return StartReader();
  }

  // From the start screen into the packet, kill the first reply in
  // Replies, and leave the packet through the main menu.
  void KillTheFirstReplyAndLeave(TmuxSession& session) {
    ASSERT_TRUE(session.WaitForText("Press Enter or F10 to Continue")) << Screen();
    session.SendKeys({"F10"});
    ASSERT_TRUE(session.WaitForText("Mail Packets")) << Screen();
    session.SendKeys({"Enter"});
    ASSERT_TRUE(session.WaitForText("Press <ANY> key")) << Screen();
    session.SendKeys({"Space"});
    ASSERT_TRUE(session.WaitForText("Subj:")) << Screen();
    session.SendText("Q");
    ASSERT_TRUE(session.WaitForText(" Conferences ")) << Screen();
    session.SendKeys({"Home", "Down"});
    ASSERT_TRUE(session.WaitForText("Replies: 2")) << Screen();
    session.SendKeys({"Enter"});
    ASSERT_TRUE(session.WaitForText("Subj: Killed later")) << Screen();
    session.SendText("K");
    ASSERT_TRUE(session.WaitForText("KILLED")) << Screen();
    session.SendText("Q");
    ASSERT_TRUE(session.WaitForText(" Conferences ")) << Screen();
    session.SendKeys({"Escape"});
    ASSERT_TRUE(session.WaitForText("Use cursor keys, or B, E, F, M, N, S, or U")) << Screen();
    session.SendText("E");
  }

  ConfigRecord config_;
  std::string replies_ = ReplyFileBytes("DEMO", {Reply("Killed later"), Reply("Kept reply")});
  std::string old_packet_;
};

TEST_F(ReplyPacketEndToEndTest, LeavingThePacketWritesTheReplyPacketWithTheKeptReplyOnly) {
  TmuxSession& session = Start();
  KillTheFirstReplyAndLeave(session);
  ASSERT_TRUE(session.WaitForText("Mail Packets")) << Screen();
  session.SendKeys({"Escape"});
  EXPECT_EQ(session.WaitForExit(), 0) << Screen();

  TempDir out;
  System system;
  ASSERT_EQ(system.RunShell("unzip -qq " + ShellQuote(ReplyPacket()) + " -d " + ShellQuote(out.path().string())), 0);
  EXPECT_EQ(ReadFile(out / "DEMO.MSG"), ReplyFileBytes("DEMO", {Reply("Kept reply")}));
  EXPECT_EQ(ReadFile(ReplyPacket() + ".BAK"), old_packet_);
}

TEST_F(ReplyPacketEndToEndTest, AnArchiverKilledWhilePackingLeavesEveryReplyWhole) {
  config_.ZipAdd = "sh -c 'kill -TERM $$' --";
  TmuxSession& session = Start();
  KillTheFirstReplyAndLeave(session);
  ASSERT_TRUE(session.WaitForText("Reply packet not built.")) << Screen();
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("The archiver was stopped (signal 15)")) << Screen();
  session.SendKeys({"Enter"});
  EXPECT_EQ(session.WaitForExit(), 7) << Screen();

  // The old reply packet as it was; the replies left after the squeeze in
  // the kept work directory and beside the reply packet.
  const std::string kept = ReplyFileBytes("DEMO", {Reply("Kept reply")});
  EXPECT_EQ(ReadFile(ReplyPacket()), old_packet_);
  EXPECT_EQ(ReadFile(WorkDir() + "/DEMO.MSG"), kept);
  EXPECT_EQ(ReadFile(config_.ReplyDir + "DEMO.MSG.UNSENT"), kept);
}

}  // namespace
