// The reply packet at the end of a packet: built with the real zip and arc,
// unpacked again with the real unzip and arc and read back with the
// program's own reply index and message reader; what the mail packet gets
// back; and what an archiver that fails leaves of the user's replies.
#include "packet/reply_packet.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "exec/command_runner.h"
#include "packet/conference_table.h"
#include "packet/indexes.h"
#include "packet/message_text.h"
#include "packet/qwk_header.h"
#include "packet/reply_file.h"
#include "platform/fault_injection.h"
#include "testing/recording_terminal.h"
#include "testing/reply_file_fixture.h"
#include "testing/test_support.h"
#include "ui/keys.h"

namespace fs = std::filesystem;

namespace {

using testing_replies::FixtureReply;
using testing_replies::ReplyFileBytes;

constexpr char kBbsId[] = "MYBBS";

FixtureReply Reply(int conference, const std::string& subject, bool killed = false) {
  FixtureReply reply;
  reply.conference = conference;
  reply.to = "SAM SYSOP";
  reply.subject = subject;
  reply.lines = {"About " + subject + ".", "Second line."};
  reply.reference = conference == 0 ? "" : "4711";
  reply.killed = killed;
  return reply;
}

// A work directory (the current one) with a reply directory and a packet
// directory beside it, and a program set up as the packet loop leaves it
// at the end of a packet.
class ReplyPacketTest : public testing::Test {
 protected:
  ReplyPacketTest() {
    for (const char* dir : {"WORK", "replies", "packets", "out"}) fs::create_directories(root.path() / dir);
    fs::current_path(root.path() / "WORK");
    InstallRunHooks(program);
    program.config.ProgramDir = root.dir();
    program.config.ReplyDir = root.dir() + "replies/";
    program.config.PacketDir = root.dir() + "packets/";
    program.config.ZipAdd = "zip -j -q";
    program.config.ArcAdd = "arc a";
    program.config.SavePlace = 0;
    program.config.RepliesInPacket = 0;
    program.StartDir = root.path().string();
    program.WorkDir = (root.path() / "WORK").string();
    program.ArchiveType = kArchiveZip;
    program.BbsId = kBbsId;
    // The old reply packet, if any, was unpacked into the run: the reply
    // file holds its replies.
    program.OldRepliesUnpacked = true;
    AllocateConferenceTable(program);
    program.ConferenceLimit = 302;  // conferences 0 to 299
  }

  std::string ReplyPacket() const { return program.config.ReplyDir + "MYBBS.REP"; }
  std::string MailPacket() const { return program.config.PacketDir + "MYBBS.QWK"; }

  void WriteReplies(const std::vector<FixtureReply>& replies) {
    WriteFile("MYBBS.MSG", ReplyFileBytes(kBbsId, replies));
  }

  int Build(const std::string& packet_name = "MYBBS") {
    return ExitCodeOf([&] {
      std::string built;
      EndRunIfAskedFor(program, BuildReplyPacket(program, packet_name, kBbsId, built));
    });
  }

  // Unpacks an archive with the real unzip or arc into a fresh directory;
  // returns that directory.
  std::string Unpack(const std::string& archive) {
    const std::string dir = (root.path() / "out" / std::to_string(++unpacked)).string();
    fs::create_directories(dir);
    const std::string command = program.ArchiveType == kArchiveArc
                                    ? "cd " + ShellQuote(dir) + " && arc xo " + ShellQuote(archive) + " >/dev/null"
                                    : "unzip -qq -o " + ShellQuote(archive) + " -d " + ShellQuote(dir);
    EXPECT_EQ(system.RunShell(command), 0) << command;
    return dir;
  }

  std::vector<std::string> NamesIn(const std::string& dir) const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  // A mail packet of one conference's files, as the door sent it.
  void WriteMailPacket() {
    const std::string scratch = (root.path() / "out" / "mail").string();
    fs::create_directories(scratch);
    WriteFile(scratch + "/MESSAGES.DAT", std::string(256, ' '));
    WriteFile(scratch + "/CONTROL.DAT", "Board\r\n");
    const std::string packer = program.ArchiveType == kArchiveArc ? "arc a" : "zip -j -q";
    ASSERT_EQ(system.RunShell("cd " + ShellQuote(scratch) + " && " + packer + " " + ShellQuote(MailPacket()) +
                              " MESSAGES.DAT CONTROL.DAT >/dev/null"),
              0);
  }

  TempDir root;
  CurrentDirGuard keep_directory;
  System system;
  RecordingTerminal terminal;
  Program program{system, terminal};
  int unpacked = 0;
};

// ---------------------------------------------------------------------------
// What travels to the board.

class ReplyPacketArchivers : public ReplyPacketTest, public testing::WithParamInterface<int> {};

TEST_P(ReplyPacketArchivers, HoldsExactlyTheKeptRepliesInAFormOtherReadersAccept) {
  program.ArchiveType = GetParam();
  WriteReplies({Reply(5, "Kept in five"), Reply(7, "Killed one", true), Reply(300, "Kept in three hundred")});
  program.ConferenceTable[program.RepliesConference].message_count = 3;

  ASSERT_EQ(Build(), -1);
  const std::string packed = ReplyPacket();
  ASSERT_TRUE(fs::exists(packed));
  EXPECT_EQ(static_cast<unsigned char>(ReadFile(packed)[0]), GetParam() == kArchiveArc ? 0x1A : 0x50);
  EXPECT_FALSE(fs::exists(program.config.ReplyDir + "MYBBS.$$$"));

  const std::string dir = Unpack(packed);
  ASSERT_EQ(NamesIn(dir), std::vector<std::string>{"MYBBS.MSG"});
  const std::string bytes = ReadFile(dir + "/MYBBS.MSG");
  EXPECT_EQ(bytes, ReplyFileBytes(kBbsId, {Reply(5, "Kept in five"), Reply(300, "Kept in three hundred")}));
  // The first block names the board.
  EXPECT_EQ(bytes.substr(0, 128), "MYBBS" + std::string(123, ' '));

  // The program's own reader walks it: two messages, where they belong.
  fs::current_path(dir);
  ReplyIndexBuild(program, kBbsId);
  ASSERT_EQ(program.ConferenceTable[program.RepliesConference].message_count, 2);
  const std::string index = ReadFile(dir + "/REPLY.NDX");
  std::ifstream file(dir + "/MYBBS.MSG", std::ios::binary);
  struct Expected {
    int conference;
    const char* number_field;
    std::uint8_t high_byte;
    const char* subject;
  };
  const Expected expected[] = {{5, "5      ", 0x20, "Kept in five"}, {300, "300    ", 0x01, "Kept in three hundred"}};
  for (int i = 0; i < 2; ++i) {
    const auto* record = reinterpret_cast<const std::uint8_t*>(index.data()) + i * kIndexRecordSize;
    const std::uint32_t offset = record[0] | record[1] << 8 | record[2] << 16 | static_cast<std::uint32_t>(record[3]) << 24;
    MessageHeader header;
    ASSERT_EQ(ReadMessage(program, file, offset, header, program.ExtendedHeaders), 2) << i;
    EXPECT_EQ(HeaderField(header.data(), qwk::kSubject, 25), expected[i].subject);
    EXPECT_EQ(program.CurrentMessage.lines[0], std::string("About ") + expected[i].subject + ".");
    EXPECT_EQ(RawField(header, qwk::kNumber, 7), expected[i].number_field);
    EXPECT_EQ(HeaderBlockCount(header.data()), 2);
    EXPECT_EQ(header[qwk::kActive], qwk::kActiveFlag);
    EXPECT_EQ(header[qwk::kConference], expected[i].conference & 0xFF);
    EXPECT_EQ(header[qwk::kConference + 1], expected[i].high_byte);
    EXPECT_EQ(ConferenceOfHeader(program, header[qwk::kConference], header[qwk::kConference + 1]),
              expected[i].conference);
  }
}

INSTANTIATE_TEST_SUITE_P(Archivers, ReplyPacketArchivers, testing::Values(kArchiveZip, kArchiveArc),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == kArchiveArc ? "arc" : "zip");
                         });

TEST_F(ReplyPacketTest, ANewReplyPacketReplacesTheOldOneWhichStaysAsABackup) {
  WriteFile(ReplyPacket(), "PK the old reply packet");
  WriteReplies({Reply(1, "New")});
  ASSERT_EQ(Build(), -1);
  EXPECT_EQ(ReadFile(program.config.ReplyDir + "MYBBS.REP.BAK"), "PK the old reply packet");
  EXPECT_EQ(ReadFile(Unpack(ReplyPacket()) + "/MYBBS.MSG"), ReplyFileBytes(kBbsId, {Reply(1, "New")}));
}

TEST_F(ReplyPacketTest, WhenEveryReplyWasKilledTheOldPacketIsWithdrawnToItsBackup) {
  WriteFile(ReplyPacket(), "PK carrying the replies now killed");
  WriteReplies({Reply(1, "Gone", true), Reply(2, "Gone too", true)});
  ASSERT_EQ(Build(), -1);
  EXPECT_FALSE(fs::exists(ReplyPacket()));
  EXPECT_EQ(ReadFile(program.config.ReplyDir + "MYBBS.REP.BAK"), "PK carrying the replies now killed");
  EXPECT_EQ(ReadFile("MYBBS.MSG"), ReplyFileBytes(kBbsId, {}));
}

// An old reply packet that was not unpacked into the run (UnpackReplies 0,
// N to the question, the age rule) holds replies the new one lacks: run A
// writes its packet, runs B and C replace it without unpacking it, and
// every packet they replaced is kept under a name of its own, the user
// told; the backup is still the packet just replaced.
TEST_F(ReplyPacketTest, AnOldPacketNotUnpackedIsKeptApartWhenANewOneReplacesIt) {
  program.OldRepliesUnpacked = false;
  std::vector<std::string> packets;
  for (const char* run : {"A", "B", "C"}) {
    SCOPED_TRACE(run);
    WriteReplies({Reply(1, std::string("Reply ") + run)});
    if (!packets.empty()) terminal.Key(key::kEnter);  // the note
    ASSERT_EQ(Build(), -1);
    EXPECT_EQ(terminal.PendingKeys(), 0u);
    packets.push_back(ReadFile(ReplyPacket()));
  }
  EXPECT_TRUE(terminal.SawText("was not unpacked in this run"));
  EXPECT_EQ(ReadFile(Unpack(ReplyPacket()) + "/MYBBS.MSG"), ReplyFileBytes(kBbsId, {Reply(1, "Reply C")}));
  EXPECT_EQ(ReadFile(program.config.ReplyDir + "MYBBS.REP.UNSENT"), packets[0]);
  EXPECT_EQ(ReadFile(program.config.ReplyDir + "MYBBS.REP.UNSENT.2"), packets[1]);
  EXPECT_EQ(ReadFile(program.config.ReplyDir + "MYBBS.REP.BAK"), packets[1]);
}

// Killing every reply of this run withdraws only a packet whose replies
// were in the run; one that was not unpacked stays as it is.
TEST_F(ReplyPacketTest, AnOldPacketNotUnpackedIsNeverWithdrawn) {
  program.OldRepliesUnpacked = false;
  WriteFile(ReplyPacket(), "PK replies of an earlier call, never seen in this run");
  WriteReplies({Reply(1, "Gone", true)});
  ASSERT_EQ(Build(), -1);
  EXPECT_EQ(ReadFile(ReplyPacket()), "PK replies of an earlier call, never seen in this run");
  EXPECT_FALSE(fs::exists(program.config.ReplyDir + "MYBBS.REP.BAK"));
}

// A packet a killed build left under the temporary name never makes a
// later build fail.
TEST_F(ReplyPacketTest, AStalePacketOfAKilledBuildDoesNotStopTheNextBuild) {
  for (int type : {kArchiveZip, kArchiveArc}) {
    program.ArchiveType = type;
    WriteFile(program.config.ReplyDir + "MYBBS.$$$", std::string("PK\x03\x04 torn by a kill", 20));
    WriteReplies({Reply(1, "After the kill")});
    ASSERT_EQ(Build(), -1) << type;
    EXPECT_EQ(ReadFile(Unpack(ReplyPacket()) + "/MYBBS.MSG"), ReplyFileBytes(kBbsId, {Reply(1, "After the kill")}))
        << type;
    EXPECT_FALSE(fs::exists(program.config.ReplyDir + "MYBBS.$$$")) << type;
    fs::remove(ReplyPacket());
    fs::remove(program.config.ReplyDir + "MYBBS.REP.BAK");
  }
}

TEST_F(ReplyPacketTest, WithoutAnyReplyWrittenTheOldPacketStaysAsItIs) {
  WriteFile(ReplyPacket(), "PK replies from an earlier call");
  WriteReplies({});
  ASSERT_EQ(Build(), -1);
  EXPECT_EQ(ReadFile(ReplyPacket()), "PK replies from an earlier call");
  EXPECT_FALSE(fs::exists(program.config.ReplyDir + "MYBBS.REP.BAK"));
}

TEST_F(ReplyPacketTest, APointerFileJoinsTheOldPacketWhenNoReplyIsLeft) {
  WriteReplies({Reply(1, "Earlier")});
  ASSERT_EQ(Build(), -1);  // an earlier call's reply packet
  WriteReplies({});
  WriteFile("MYBBS.PNT", std::string(12, '\x01'));
  program.PointerFileWritten = true;

  ASSERT_EQ(Build(), -1);
  EXPECT_FALSE(program.PointerFileWritten);
  const std::string dir = Unpack(ReplyPacket());
  EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"MYBBS.MSG", "MYBBS.PNT"}));
  EXPECT_EQ(ReadFile(dir + "/MYBBS.MSG"), ReplyFileBytes(kBbsId, {Reply(1, "Earlier")}));
}

// ---------------------------------------------------------------------------
// Never lose a reply.

struct FailingArchiver {
  const char* name;
  int archive_type;
  const char* command;  // the add command prefix
  int exit_code;
  const char* warning;
};

class FailingArchivers : public ReplyPacketTest, public testing::WithParamInterface<FailingArchiver> {};

TEST_P(FailingArchivers, LeaveTheOldPacketAndTheRepliesWholeAndEndKeepingTheWorkDirectory) {
  const FailingArchiver& c = GetParam();
  program.ArchiveType = c.archive_type;
  (c.archive_type == kArchiveArc ? program.config.ArcAdd : program.config.ZipAdd) = c.command;
  WriteFile(ReplyPacket(), "PK the old reply packet");
  const std::string replies = ReplyFileBytes(kBbsId, {Reply(1, "Precious"), Reply(2, "Also precious")});
  WriteFile("MYBBS.MSG", replies);
  // Where the replies are, why the archiver failed, and (ARC) the end.
  terminal.Key(key::kEnter).Key(key::kEnter).Key(key::kEnter);

  EXPECT_EQ(Build(), c.exit_code);
  EXPECT_EQ(ReadFile(ReplyPacket()), "PK the old reply packet");
  EXPECT_EQ(ReadFile((root.path() / "WORK" / "MYBBS.MSG").string()), replies);
  EXPECT_EQ(ReadFile(program.config.ReplyDir + "MYBBS.MSG.UNSENT"), replies);
  EXPECT_FALSE(fs::exists(program.config.ReplyDir + "MYBBS.$$$"));
  EXPECT_TRUE(terminal.SawText("Your replies are kept in"));
  EXPECT_TRUE(terminal.SawText(c.warning));
  EXPECT_EQ(program.EraseWork, 0) << "the work directory would be erased";
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailingArchivers,
    testing::Values(
        FailingArchiver{"zip_missing", kArchiveZip, "no-such-zip-program", 7, "The archiver was not found"},
        FailingArchiver{"zip_write_error", kArchiveZip, "sh -c 'exit 14' --", 7, "(is the disk full?)"},
        FailingArchiver{"zip_cannot_create", kArchiveZip, "sh -c 'exit 15' --", 7, "(read-only folder?)"},
        FailingArchiver{"zip_killed", kArchiveZip, "sh -c 'kill -KILL $$' --", 7, "was stopped (signal 9)"},
        FailingArchiver{"zip_half_written_then_killed", kArchiveZip, "sh -c 'echo PK > \"$0\"; kill -TERM $$'", 7,
                        "was stopped (signal 15)"},
        FailingArchiver{"zip_says_done_but_writes_nothing", kArchiveZip, "true", 7, "left no packet"},
        FailingArchiver{"arc_missing", kArchiveArc, "no-such-arc-program", 8, "The archiver was not found"},
        FailingArchiver{"arc_failing", kArchiveArc, "false", 8, "Unable to Archive/Unarchive"}),
    [](const testing::TestParamInfo<FailingArchiver>& info) { return std::string(info.param.name); });

// The terminal hangs up (SIGHUP) while the user is being told: the run
// ends in order at that key wait, and the replies are already safe.
TEST_F(ReplyPacketTest, AHangUpWhileTheFailureIsShownStillKeepsEveryReply) {
  program.config.ZipAdd = "sh -c 'kill -HUP $$' --";
  WriteFile(ReplyPacket(), "PK the old reply packet");
  const std::string replies = ReplyFileBytes(kBbsId, {Reply(1, "Precious")});
  WriteFile("MYBBS.MSG", replies);
  terminal.HangUp();

  EXPECT_NE(Build(), -1);
  EXPECT_EQ(ReadFile(ReplyPacket()), "PK the old reply packet");
  EXPECT_EQ(ReadFile(program.config.ReplyDir + "MYBBS.MSG.UNSENT"), replies);
  EXPECT_EQ(ReadFile((root.path() / "WORK" / "MYBBS.MSG").string()), replies);
}

// A full disk or a read-only directory while the reply packet is built:
// the squeezed reply file, the backup of the old packet or the packet
// itself cannot be written. The old packet and the reply file stay as they
// were, no temporary file stays, the user is told why and where his
// replies are, and the run ends keeping the work directory.
TEST_F(ReplyPacketTest, AFileSystemFaultWhileBuildingKeepsTheOldPacketAndTheReplies) {
  struct Case {
    const char* name;
    const char* where;  // "WORK" or "replies"
    FileOperation operation;
    int error;
    const char* told;
  };
  const Case cases[] = {
      {"work disk full while squeezing", "WORK", FileOperation::kWrite, ENOSPC, "Unable to squeeze the reply file"},
      {"read-only work directory", "WORK", FileOperation::kOpen, EROFS, "Read-only file system"},
      {"reply disk full for the backup", "replies", FileOperation::kWrite, ENOSPC, "No space left on device"},
      {"read-only reply directory", "replies", FileOperation::kOpen, EROFS, "Unable to write the reply packet"},
      {"packet rename refused", "replies", FileOperation::kRename, EACCES, "Permission denied"},
  };
  const std::string replies =
      ReplyFileBytes(kBbsId, {Reply(1, "Precious"), Reply(2, "Killed", true), Reply(3, "Also precious")});
  const std::string squeezed = ReplyFileBytes(kBbsId, {Reply(1, "Precious"), Reply(3, "Also precious")});
  for (const Case& c : cases) {
    fs::remove_all(root.path() / "replies");
    fs::create_directories(root.path() / "replies");
    fs::remove(root.path() / "MYBBS.MSG.UNSENT");
    WriteFile(ReplyPacket(), "PK the old reply packet");
    WriteFile("MYBBS.MSG", replies);
    program.EraseWork = 1;
    terminal.Key(key::kEnter).Key(key::kEnter);
    int code = 0;
    {
      ScopedFileFault fault(FileFault{(root.path() / c.where).string(), c.operation, c.error, 0});
      code = Build();
    }
    EXPECT_EQ(code, 7) << c.name;
    EXPECT_EQ(ReadFile(ReplyPacket()), "PK the old reply packet") << c.name;
    // The killed reply may have been squeezed out before the fault.
    const std::string reply_file = ReadFile((root.path() / "WORK" / "MYBBS.MSG").string());
    EXPECT_TRUE(reply_file == replies || reply_file == squeezed) << c.name;
    EXPECT_FALSE(fs::exists(program.config.ReplyDir + "MYBBS.$$$")) << c.name;
    const std::string kept = fs::exists(program.config.ReplyDir + "MYBBS.MSG.UNSENT")
                                 ? program.config.ReplyDir + "MYBBS.MSG.UNSENT"
                                 : (root.path() / "MYBBS.MSG.UNSENT").string();
    EXPECT_EQ(ReadFile(kept), reply_file) << c.name;
    EXPECT_TRUE(terminal.SawText("Your replies are kept in")) << c.name;
    EXPECT_TRUE(terminal.SawText(c.told)) << c.name;
    EXPECT_EQ(program.EraseWork, 0) << c.name << ": the work directory would be erased";
    for (const auto& entry : fs::directory_iterator(root.path() / "replies")) {
      const std::string name = entry.path().filename();
      EXPECT_TRUE(name == "MYBBS.REP" || name == "MYBBS.MSG.UNSENT") << c.name << ": " << name << " left behind";
    }
  }
}

// The build killed at random moments (SIGKILL, SIGTERM, SIGHUP) with the
// real zip: the reply packet is the old one or the new one, whole, and the
// reply file holds every reply, squeezed or not.
TEST_F(ReplyPacketTest, ABuildInterruptedByASignalLeavesTheOldOrTheNewPacketWhole) {
  std::vector<FixtureReply> all, kept;
  for (int i = 0; i < 60; ++i) {
    FixtureReply reply = Reply(i % 5, "Reply " + std::to_string(i), i % 4 == 3);
    reply.lines.assign(40, "A line of a reply, to make the packet worth packing " + std::to_string(i));
    all.push_back(reply);
    if (!reply.killed) kept.push_back(reply);
  }
  const std::string old_replies = ReplyFileBytes(kBbsId, {Reply(1, "Sent earlier")});
  const std::string replies = ReplyFileBytes(kBbsId, all);
  const std::string squeezed = ReplyFileBytes(kBbsId, kept);
  WriteReplies({Reply(1, "Sent earlier")});
  ASSERT_EQ(Build(), -1);
  const std::string old_packet = ReadFile(ReplyPacket());

  unsigned seed = 17;
  int old_seen = 0, new_seen = 0;
  for (int signal_number : {SIGKILL, SIGTERM, SIGHUP}) {
    for (int round = 0; round < 4; ++round) {
      WriteFile(ReplyPacket(), old_packet);
      WriteFile("MYBBS.MSG", replies);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) _exit(Build() == -1 ? 0 : 3);
      usleep(static_cast<useconds_t>(rand_r(&seed) % 60000));
      kill(child, signal_number);
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      const std::string context = "signal " + std::to_string(signal_number) + ", round " + std::to_string(round);

      const std::string reply_file = ReadFile("MYBBS.MSG");
      EXPECT_TRUE(reply_file == replies || reply_file == squeezed) << context;
      const std::string packed = ReadFile(Unpack(ReplyPacket()) + "/MYBBS.MSG");
      EXPECT_TRUE(packed == old_replies || packed == squeezed) << context;
      (packed == old_replies ? old_seen : new_seen)++;
    }
  }
  RecordProperty("old_packets_seen", old_seen);
  RecordProperty("new_packets_seen", new_seen);
}

// ---------------------------------------------------------------------------
// The mail packet.

TEST_F(ReplyPacketTest, KeepingThePlaceStoresFlagsIndexesAndBookmarkButNotTheReplyIndex) {
  WriteMailPacket();
  program.config.SavePlace = 1;
  WriteReplies({});
  for (const char* name : {"000.NDX", "000.RD", "PERSONAL.NDX", "personal.rd", "BOOKMARK", "REPLY.NDX", "REPLY.RD",
                           "REPLY.THD", "MESSAGES.DAT"}) {
    WriteFile(name, std::string("contents of ") + name);
  }
  program.archive_attributes.Clear(ResolveFileName("MESSAGES.DAT"));

  ASSERT_EQ(Build(), -1);
  const std::string dir = Unpack(MailPacket());
  EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"000.NDX", "000.RD", "BOOKMARK", "CONTROL.DAT", "MESSAGES.DAT",
                                                    "PERSONAL.NDX", "personal.rd"}));
  EXPECT_EQ(ReadFile(dir + "/MESSAGES.DAT"), std::string(256, ' ')) << "an unchanged MESSAGES.DAT went back";
  EXPECT_EQ(ReadFile(dir + "/BOOKMARK"), "contents of BOOKMARK");
  for (const char* gone : {"MESSAGES.DAT", "REPLY.NDX", "REPLY.RD", "REPLY.THD"}) EXPECT_FALSE(fs::exists(gone)) << gone;
}

TEST_F(ReplyPacketTest, AChangedMessageFileAndTheRepliesGoBackIntoTheMailPacket) {
  program.ArchiveType = kArchiveArc;
  WriteMailPacket();
  program.config.RepliesInPacket = 1;
  WriteFile("MESSAGES.DAT", std::string(256, ' '));
  program.archive_attributes.Clear(ResolveFileName("MESSAGES.DAT"));
  WriteFile("MESSAGES.DAT", std::string(384, 'c'));
  WriteReplies({Reply(3, "Along")});

  ASSERT_EQ(Build(), -1);
  const std::string dir = Unpack(MailPacket());
  EXPECT_EQ(ReadFile(dir + "/MESSAGES.DAT"), std::string(384, 'c'));
  EXPECT_EQ(ReadFile(dir + "/MYBBS.MSG"), ReplyFileBytes(kBbsId, {Reply(3, "Along")}));
}

TEST_F(ReplyPacketTest, AnsweringNoToBothQuestionsLeavesTheMailPacketAlone) {
  WriteMailPacket();
  const std::string before = ReadFile(MailPacket());
  program.config.SavePlace = 2;
  program.config.RepliesInPacket = 2;
  WriteReplies({Reply(3, "Only in the reply packet")});
  WriteFile("000.RD", "flags");
  terminal.Type("N").Type("N");

  ASSERT_EQ(Build(), -1);
  EXPECT_TRUE(terminal.SawText("Do you want to save your place? [Y/N]"));
  EXPECT_TRUE(terminal.SawText("Do you want to add Replies to the mail packet? [Y/N]"));
  EXPECT_EQ(ReadFile(MailPacket()), before);
  EXPECT_TRUE(fs::exists(ReplyPacket()));
}

// Quick entry has no mail packet: nothing but the reply packet is written.
TEST_F(ReplyPacketTest, WithoutAPacketNameNoMailPacketIsTouched) {
  program.config.SavePlace = 1;
  program.config.RepliesInPacket = 1;
  WriteReplies({Reply(3, "Quick")});
  WriteFile("MESSAGES.DAT", "changed");
  WriteFile("000.RD", "flags");

  ASSERT_EQ(Build(""), -1);
  EXPECT_TRUE(fs::exists(ReplyPacket()));
  EXPECT_EQ(NamesIn(program.config.PacketDir), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists("MESSAGES.DAT"));
}

TEST_F(ReplyPacketTest, WithoutAReplyFileNothingIsBuilt) {
  WriteFile(ReplyPacket(), "PK old");
  WriteFile("MESSAGES.DAT", "kept");
  ASSERT_EQ(Build(), -1);
  EXPECT_EQ(ReadFile(ReplyPacket()), "PK old");
  EXPECT_TRUE(fs::exists("MESSAGES.DAT"));
}

}  // namespace
