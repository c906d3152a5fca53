/*
 * Tests the reply file and the reply appender: the name and first block, leaving an existing file
 * alone, ending the run with code 6, the conference and block-count fields of a header, what an
 * append writes to the message, index and flag files, refusals and failures that leave saved
 * replies whole, and killing and restoring a reply.
 */
#include "compose/reply_file.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/fatal_exit.h"
#include "core/program.h"
#include "packet/conference_table.h"
#include "packet/qwk_header.h"
#include "testing/test_support.h"

namespace fs = std::filesystem;

namespace {

class ReplyFileTest : public testing::Test {
 protected:
  // The body runs after the members are built, so keep_directory is made while the old directory
  // is still current; members are destroyed in reverse order, so it goes before dir.
  ReplyFileTest() { fs::current_path(dir.path()); }
  TempDir dir;
  CurrentDirGuard keep_directory;
  TestRig rig;
};

TEST_F(ReplyFileTest, NameIsTheBoardIdWithMsg) {
  EXPECT_EQ(ReplyFileName("DEMO"), "DEMO.MSG");
  EXPECT_EQ(ReplyFileName("BOARD_12"), "BOARD_12.MSG");
}

TEST_F(ReplyFileTest, FirstBlockIsTheBoardIdAndBlanks) {
  for (const std::string id : {"DEMO", "ABCDEFGH"}) {
    CreateReplyFile(rig.program, id);
    const std::string bytes = ReadFile(dir / (id + ".MSG"));
    ASSERT_EQ(bytes.size(), 128u) << id;
    EXPECT_EQ(bytes, id + std::string(128 - id.size(), ' '));
  }
}

TEST_F(ReplyFileTest, ExistingFileIsLeftAloneInAnyCase) {
  // The existing file differs from DEMO.MSG only in case; it still counts as the reply file, keeps
  // its 384 bytes, and no second file appears.
  WriteFile(dir / "demo.msg", std::string(384, 'x'));
  CreateReplyFile(rig.program, "DEMO");
  EXPECT_EQ(ReadFile(dir / "demo.msg"), std::string(384, 'x'));
  EXPECT_FALSE(fs::exists(dir / "DEMO.MSG"));
}

TEST_F(ReplyFileTest, FileThatCannotBeCreatedEndsTheRunWithSix) {
  fs::create_directory(dir.path() / "gone");
  fs::current_path(dir.path() / "gone");
  fs::remove(dir.path() / "gone");  // nothing can be created in a removed directory
  rig.program.config.ProgramDir = dir.dir();
  rig.terminal.Key(13);  // dismisses the warning
  try {
    CreateReplyFile(rig.program, "DEMO");
    ADD_FAILURE() << "the run went on";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 6);
  }
  // The warning took the one queued key before the run ended.
  EXPECT_EQ(rig.terminal.PendingKeys(), 0u);
}


// A reply header as message entry fills it before the appender sees it.
MessageHeader EntryHeader(int conference, std::size_t text_bytes) {
  // Filled with zeros first, so fields not set stay zero; the appender turns such bytes into
  // blanks.
  MessageHeader header{};
  header.fill(0);
  SetHeaderField(header, qwk::kTo, qwk::kNameWidth, "ANN");
  SetHeaderField(header, qwk::kFrom, qwk::kNameWidth, "TEST USER");
  SetHeaderField(header, qwk::kSubject, qwk::kNameWidth, "Hello");
  SetReplyConference(header, conference);
  SetEntryBlockCount(header, text_bytes);
  header[qwk::kActive] = qwk::kActiveFlag;
  return header;
}

class AppendReplyTest : public ReplyFileTest {
 protected:
  AppendReplyTest() {
    rig.program.ConferenceLimit = 302;
    AllocateConferenceTable(rig.program);
    CreateReplyFile(rig.program, "DEMO");
  }
  int RepliesCount() { return rig.program.ConferenceTable[kRepliesSlot].message_count; }
};

TEST_F(AppendReplyTest, ConferenceFieldsForLowAndHighNumbers) {
  struct Case {
    int conference;
    std::string number;
    std::uint8_t low, high;
  };
  // 300 is 12Ch, so its low byte is 2Ch and its high byte 01h; 5 and 0 get 20h as the high byte,
  // and 65535 gets FFh in both.
  for (const Case& c : {Case{5, "5      ", 0x05, 0x20}, Case{300, "300    ", 0x2C, 0x01},
                        Case{0, "0      ", 0x00, 0x20}, Case{65535, "65535  ", 0xFF, 0xFF}}) {
    MessageHeader header{};
    SetReplyConference(header, c.conference);
    EXPECT_EQ(std::string(header.begin() + 1, header.begin() + 8), c.number) << c.conference;
    EXPECT_EQ(header[123], c.low) << c.conference;
    EXPECT_EQ(header[124], c.high) << c.conference;
  }
}

TEST_F(AppendReplyTest, BlockCountEndsWithABlankBlockOnAnExactMultiple) {
  // The count is one header block plus bytes / 128 + 1 text blocks: 127 bytes give 2 and 128 give
  // 3, since text filling its blocks exactly gets one blank block more.
  for (auto [bytes, blocks] : {std::pair<std::size_t, long>{0, 2}, {127, 2}, {128, 3}, {255, 3}, {256, 4}}) {
    MessageHeader header = EntryHeader(5, bytes);
    EXPECT_EQ(HeaderBlockCount(header.data()), blocks) << bytes;
    // The count is also written as text in bytes 116 to 121, padded with blanks.
    EXPECT_EQ(std::string(header.begin() + 116, header.begin() + 122),
              std::to_string(blocks) + std::string(5, ' '));
  }
}

TEST_F(AppendReplyTest, AppendsHeaderTextIndexAndFlagAndCountsTheMessage) {
  // Seven bytes of greeting plus 249 make 256, an exact multiple of the block, so the header says
  // four blocks.
  std::string text = "Hi Ann\xE3" + std::string(249, 'x');  // 256 bytes: four blocks
  text.back() = '\xE3';
  MessageHeader header = EntryHeader(300, text.size());
  rig.program.ConferenceTable[kRepliesSlot].message_count = 0;
  EXPECT_EQ(AppendReply(rig.program, "DEMO", header, text), 0);
  EXPECT_EQ(AppendReply(rig.program, "DEMO", EntryHeader(5, 3), "ok\xE3"), 1);
  EXPECT_EQ(RepliesCount(), 2);

  std::string file = ReadFile(dir / "DEMO.MSG");
  // The first block, four blocks for the first reply and two for the three-byte second one: 896
  // bytes.
  ASSERT_EQ(file.size(), 128u * (1 + 4 + 2));
  std::string first = file.substr(128, 128);
  EXPECT_EQ(first.substr(0, 8), " 300    ");
  // Byte 122 holds the active flag; bytes 123 and 124 hold the conference, low byte first,
  // followed by blanks.
  EXPECT_EQ(static_cast<std::uint8_t>(first[122]), 0xE1);
  EXPECT_EQ(first.substr(123, 5), std::string("\x2C\x01   ", 5));
  EXPECT_EQ(first.find('\0'), std::string::npos) << "zero bytes become blanks";
  EXPECT_EQ(file.substr(256, 256), text);
  EXPECT_EQ(file.substr(512, 128), std::string(128, ' '));
  // The second header sits at 640, so its text starts at 768.
  EXPECT_EQ(file.substr(768, 3), "ok\xE3");
  EXPECT_EQ(ReadFile(dir / "REPLY.NDX"), std::string("\x80\x00\x00\x00\x2C\x80\x02\x00\x00\x05", 10));
  EXPECT_EQ(ReadFile(dir / "REPLY.RD"), "\xE1\xE1");
}

TEST_F(AppendReplyTest, AMissingReplyFileGetsItsFirstBlock) {
  fs::remove(dir / "DEMO.MSG");
  EXPECT_EQ(AppendReply(rig.program, "DEMO", EntryHeader(5, 3), "ok\xE3"), 0);
  std::string file = ReadFile(dir / "DEMO.MSG");
  ASSERT_EQ(file.size(), 384u);
  EXPECT_EQ(file.substr(0, 128), "DEMO" + std::string(124, ' '));
  EXPECT_EQ(ReadFile(dir / "REPLY.NDX").substr(0, 4), std::string("\x80\0\0\0", 4));
}

TEST_F(AppendReplyTest, TextLongerThanTheBlockCountIsRefused) {
  MessageHeader header = EntryHeader(5, 10);
  // Ten bytes allow two blocks, one of them text; 200 bytes need more, so nothing is written or
  // counted.
  EXPECT_EQ(AppendReply(rig.program, "DEMO", header, std::string(200, 'x')), -1);
  EXPECT_EQ(ReadFile(dir / "DEMO.MSG").size(), 128u);
  EXPECT_EQ(RepliesCount(), 0);
}

TEST_F(AppendReplyTest, AnIndexFileThatCannotBeOpenedWritesNothingAndSaysSo) {
  fs::create_directory(dir / "REPLY.RD");  // cannot be opened for appending, not even by root
  ReplyAppender appender(rig.program, "DEMO");
  EXPECT_FALSE(appender.Open());
  EXPECT_NE(appender.error(), "");
  EXPECT_EQ(appender.Append(EntryHeader(5, 3), "ok\xE3"), -1);
  EXPECT_EQ(ReadFile(dir / "DEMO.MSG").size(), 128u);
  EXPECT_EQ(RepliesCount(), 0);
}

// A full disk, played by a file size limit: the message that does not fit
// is cut off again and not counted; what was saved before stays whole.
TEST_F(AppendReplyTest, FullDiskLeavesTheSavedRepliesWholeAndCountsNothing) {
  ASSERT_EQ(AppendReply(rig.program, "DEMO", EntryHeader(5, 3), "ok\xE3"), 0);
  const std::string before = ReadFile(dir / "DEMO.MSG");
  const std::string index_before = ReadFile(dir / "REPLY.NDX");

  // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the test
  // process.
  struct rlimit saved {};
  getrlimit(RLIMIT_FSIZE, &saved);
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // 384 bytes are saved, so the limit is 584; the next reply needs four blocks, 512 bytes, and
  // cannot fit.
  small.rlim_cur = before.size() + 200;  // room for part of the next message only
  setrlimit(RLIMIT_FSIZE, &small);
  ReplyAppender appender(rig.program, "DEMO");
  ASSERT_TRUE(appender.Open());
  int index = appender.Append(EntryHeader(5, 300), std::string(300, 'y'));
  std::string error = appender.error();
  appender.Close();
  // The limit and handler go back before the checks, so later file writes of the test are not cut
  // short.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old_handler);

  EXPECT_EQ(index, -1);
  EXPECT_NE(error, "");
  EXPECT_EQ(ReadFile(dir / "DEMO.MSG"), before);
  EXPECT_EQ(ReadFile(dir / "REPLY.NDX"), index_before);
  // The flag file too keeps only the first reply's byte.
  EXPECT_EQ(ReadFile(dir / "REPLY.RD"), "\xE1");
  EXPECT_EQ(RepliesCount(), 1);
}

TEST_F(AppendReplyTest, KillAndRestoreRewriteOnlyTheActiveFlag) {
  ASSERT_EQ(AppendReply(rig.program, "DEMO", EntryHeader(5, 3), "ok\xE3"), 0);
  ASSERT_EQ(AppendReply(rig.program, "DEMO", EntryHeader(6, 3), "ok\xE3"), 1);
  const std::string before = ReadFile(dir / "DEMO.MSG");
  ASSERT_TRUE(SetReplyKilled(rig.program, "DEMO", 1, true));
  std::string killed = ReadFile(dir / "DEMO.MSG");
  ASSERT_EQ(killed.size(), before.size());
  // The second reply's header starts at 384: 128 for block 0 and 256 for the first reply's two
  // blocks; killing sets its byte 122 to E2h.
  EXPECT_EQ(static_cast<std::uint8_t>(killed[384 + 122]), 0xE2);
  killed[384 + 122] = static_cast<char>(0xE1);
  EXPECT_EQ(killed, before);
  ASSERT_TRUE(SetReplyKilled(rig.program, "DEMO", 1, false));
  EXPECT_EQ(ReadFile(dir / "DEMO.MSG"), before);
  // Index 2 names no reply, since only two were appended.
  EXPECT_FALSE(SetReplyKilled(rig.program, "DEMO", 2, true)) << "no such reply";
}

}  // namespace
