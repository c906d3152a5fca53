// Whole runs, in-process, round the packet loop twice on a generated ZIP
// and ARC packet with the real archivers: the first run brings back the
// reply packet of an earlier call, kills one of its two replies, marks a
// message and saves it at the end of the packet, and leaves; the reply
// packet then holds exactly the kept reply, and the mail packet keeps the
// place. The second run opens the packet where the first left off: no
// message count screen, the bookmarked conference first, the flags as they
// were, and the kept reply back in Replies.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/program_entry.h"
#include "core/config.h"
#include "qwkgen/packet_writer.h"
#include "testing/recording_terminal.h"
#include "testing/reply_file_fixture.h"
#include "testing/test_support.h"
#include "testing/whole_run.h"
#include "ui/keys.h"

namespace fs = std::filesystem;

namespace {

using testing_replies::FixtureReply;
using testing_replies::ReplyFileBytes;

qwkgen::Message To(const std::string& to, const std::string& subject) {
  qwkgen::Message message;
  message.to = to;
  message.subject = subject;
  message.lines = {"About " + subject + "."};
  return message;
}

qwkgen::PacketSpec Packet() {
  qwkgen::PacketSpec contents;
  contents.bbs_id = "DEMO";
  contents.user = "TEST USER";
  contents.conferences = {{0, "Main Board", {To("ALL", "Welcome"), To("TEST USER", "Your account")}},
                          {3, "Tech Talk", {To("ALL", "Modems"), To("ALL", "Drives")}}};
  return contents;
}

FixtureReply Reply(const std::string& subject) {
  FixtureReply reply;
  reply.conference = 3;
  reply.from = "TEST USER";
  reply.subject = subject;
  reply.lines = {"Text of " + subject + "."};
  return reply;
}

class RoundTrip : public testing::TestWithParam<qwkgen::ArchiveMethod>, public WholeRun {
 protected:
  RoundTrip() {
    stored.SavePlace = 1;
    stored.RepliesInPacket = 0;
    stored.UnpackReplies = 1;
    stored.SaveDir = root.dir() + "saved.txt";
  }

  // The reply packet of an earlier call, packed with the same archiver.
  void WriteEarlierReplyPacket() {
    TempDir scratch;
    WriteFile(scratch / "DEMO.MSG", ReplyFileBytes("DEMO", {Reply("Killed later"), Reply("Kept reply")}));
    ASSERT_TRUE(qwkgen::PackFiles(scratch.path().string(), {"DEMO.MSG"}, stored.ReplyDir + "DEMO.REP", GetParam()));
  }
};

// The first reader screen of a run: the one whose first row is a header.
std::string FirstReaderScreen(const RecordingTerminal& terminal) {
  for (const std::string& text : terminal.texts_at_keys) {
    if (text.rfind("Date:", 0) == 0) return text;
  }
  return "";
}

TEST_P(RoundTrip, KillMarkSaveLeaveAndComeBackWhereTheUserLeftOff) {
  ASSERT_TRUE(WriteMailPacket(Packet(), "DEMO", GetParam()));
  WriteEarlierReplyPacket();

  RecordingTerminal first;
  first.Key(key::kF10).Key(key::kEnter).Key(' ');  // start, packet list, message count screen
  first.Type("MQ");                                  // Personal: mark "Your account", leave
  first.Key(key::kHome).Key(key::kDown).Key(key::kEnter);  // conference list: Replies
  first.Type("KQ");                                  // kill the first reply, leave
  first.Key(key::kDown).Key(key::kDown).Key(key::kDown).Key(key::kEnter);  // the list: conference 3
  first.Type("Q").Key(key::kEsc);                    // leave the reader and the list
  first.Type("E");                                   // main menu: Exit & save replies
  first.Type("Y").Key(key::kEnter);                  // save the marked message, name as offered
  first.Key(key::kEsc);                              // packet list: end the run
  ASSERT_EQ(RunWith(first, {}), 0);
  EXPECT_EQ(first.PendingKeys(), 0u);
  EXPECT_TRUE(first.SawText("Do you want to save the marked messages now? [Y/N]"));

  // The reply packet holds exactly the kept reply; the marked message was
  // saved.
  EXPECT_EQ(Unpacked(stored.ReplyDir + "DEMO.REP", "DEMO.MSG"), ReplyFileBytes("DEMO", {Reply("Kept reply")}));
  ASSERT_TRUE(fs::exists(stored.SaveDir));
  EXPECT_NE(ReadFile(stored.SaveDir).find("Your account"), std::string::npos);
  // The mail packet keeps the place: flags, converted indexes, bookmark.
  const std::string personal_flags = Unpacked(stored.PacketDir + "DEMO.QWK", "PERSONAL.RD");
  ASSERT_EQ(personal_flags.size(), 1u);
  EXPECT_EQ(personal_flags[0] & 0x05, 0x05) << "read and saved";
  EXPECT_EQ(Unpacked(stored.PacketDir + "DEMO.QWK", "BOOKMARK"), std::string("\x03\x00", 2));

  RecordingTerminal second;
  second.Key(key::kF10).Key(key::kEnter);  // no message count screen this time
  second.Type("Q").Key(key::kHome).Key(key::kDown);  // the list, bar on Replies
  second.Key(key::kEsc).Type("E").Key(key::kEsc);
  ASSERT_EQ(RunWith(second, {"-e"}), 0);
  EXPECT_EQ(second.PendingKeys(), 0u);
  EXPECT_FALSE(second.SawText(" Message Count "));
  EXPECT_NE(FirstReaderScreen(second).find("Tech Talk"), std::string::npos) << "not the bookmarked conference";
  EXPECT_TRUE(second.SawText("Replies: 1"));
  EXPECT_EQ(ReadFile((root.path() / "start" / "WORK" / "PERSONAL.RD").string())[0] & 0x05, 0x05);
}

// "Save marked mail" in the main menu saves at once and clears the marks,
// so leaving the packet asks nothing more.
TEST_P(RoundTrip, SaveMarkedMailFromTheMainMenuLeavesNoMarkToAskAbout) {
  ASSERT_TRUE(WriteMailPacket(Packet(), "DEMO", GetParam()));
  RecordingTerminal run;
  run.Key(key::kF10).Key(key::kEnter).Key(' ');  // start, packet list, message count screen
  run.Type("MQ").Key(key::kEsc);                  // mark the personal message; to the main menu
  run.Type("S").Key(key::kEnter);                 // Save marked mail, the name as offered
  run.Type("E").Key(key::kEsc);                   // leave the packet, end the run
  ASSERT_EQ(RunWith(run, {}), 0);
  EXPECT_EQ(run.PendingKeys(), 0u);
  EXPECT_TRUE(run.SawText(" Save Message "));
  EXPECT_FALSE(run.SawText("Do you want to save the marked messages now?"));
  ASSERT_TRUE(fs::exists(stored.SaveDir));
  EXPECT_NE(ReadFile(stored.SaveDir).find("Your account"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Archivers, RoundTrip,
                         testing::Values(qwkgen::ArchiveMethod::kZip, qwkgen::ArchiveMethod::kArc),
                         [](const testing::TestParamInfo<qwkgen::ArchiveMethod>& info) {
                           return std::string(info.param == qwkgen::ArchiveMethod::kArc ? "arc" : "zip");
                         });

}  // namespace
