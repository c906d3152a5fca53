#include "packet/reply_file.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "app/fatal_exit.h"
#include "packet/conference_table.h"
#include "packet/indexes.h"
#include "packet/program.h"
#include "packet/qwk_header.h"
#include "testing/file_faults.h"
#include "testing/test_support.h"

namespace fs = std::filesystem;

namespace {

class ReplyFileTest : public testing::Test {
 protected:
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
    EndRunIfAskedFor(rig.program, CreateReplyFile(id));
    const std::string bytes = ReadFile(dir / (id + ".MSG"));
    ASSERT_EQ(bytes.size(), 128u) << id;
    EXPECT_EQ(bytes, id + std::string(128 - id.size(), ' '));
  }
}

TEST_F(ReplyFileTest, ExistingFileIsLeftAloneInAnyCase) {
  WriteFile(dir / "demo.msg", std::string(384, 'x'));
  EndRunIfAskedFor(rig.program, CreateReplyFile("DEMO"));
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
    EndRunIfAskedFor(rig.program, CreateReplyFile("DEMO"));
    ADD_FAILURE() << "the run went on";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 6);
  }
  EXPECT_EQ(rig.terminal.PendingKeys(), 0u);
}


// A reply header as message entry fills it before the appender sees it.
MessageHeader EntryHeader(int conference, std::size_t text_bytes) {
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
    EndRunIfAskedFor(rig.program, CreateReplyFile("DEMO"));
  }
  int RepliesCount() { return rig.program.ConferenceTable[kRepliesSlot].message_count; }
};

TEST_F(AppendReplyTest, ConferenceFieldsForLowAndHighNumbers) {
  struct Case {
    int conference;
    std::string number;
    std::uint8_t low, high;
  };
  for (const Case& c : {Case{5, "5      ", 0x05, 0x00}, Case{300, "300    ", 0x2C, 0x01},
                        Case{0, "0      ", 0x00, 0x00}, Case{255, "255    ", 0xFF, 0x00},
                        Case{256, "256    ", 0x00, 0x01}, Case{65535, "65535  ", 0xFF, 0xFF}}) {
    MessageHeader header{};
    SetReplyConference(header, c.conference);
    EXPECT_EQ(std::string(header.begin() + 1, header.begin() + 8), c.number) << c.conference;
    EXPECT_EQ(header[123], c.low) << c.conference;
    EXPECT_EQ(header[124], c.high) << c.conference;
  }
}

TEST_F(AppendReplyTest, BlockCountEndsWithABlankBlockOnAnExactMultiple) {
  for (auto [bytes, blocks] : {std::pair<std::size_t, long>{0, 2}, {127, 2}, {128, 3}, {255, 3}, {256, 4}}) {
    MessageHeader header = EntryHeader(5, bytes);
    EXPECT_EQ(HeaderBlockCount(header.data()), blocks) << bytes;
    EXPECT_EQ(std::string(header.begin() + 116, header.begin() + 122),
              std::to_string(blocks) + std::string(5, ' '));
  }
}

TEST_F(AppendReplyTest, AppendsHeaderTextIndexAndFlagAndCountsTheMessage) {
  std::string text = "Hi Ann\xE3" + std::string(249, 'x');  // 256 bytes: four blocks
  text.back() = '\xE3';
  MessageHeader header = EntryHeader(300, text.size());
  rig.program.ConferenceTable[kRepliesSlot].message_count = 0;
  EXPECT_EQ(AppendReply(rig.program, "DEMO", header, text), 0);
  EXPECT_EQ(AppendReply(rig.program, "DEMO", EntryHeader(5, 3), "ok\xE3"), 1);
  EXPECT_EQ(RepliesCount(), 2);

  std::string file = ReadFile(dir / "DEMO.MSG");
  ASSERT_EQ(file.size(), 128u * (1 + 4 + 2));
  std::string first = file.substr(128, 128);
  EXPECT_EQ(first.substr(0, 8), " 300    ");
  EXPECT_EQ(static_cast<std::uint8_t>(first[122]), 0xE1);
  EXPECT_EQ(first.substr(123, 5), std::string("\x2C\x01   ", 5));
  EXPECT_EQ(first.find('\0'), std::string::npos) << "zero bytes become blanks";
  EXPECT_EQ(file.substr(256, 256), text);
  EXPECT_EQ(file.substr(512, 128), std::string(128, ' '));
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

  struct rlimit saved {};
  getrlimit(RLIMIT_FSIZE, &saved);
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = before.size() + 200;  // room for part of the next message only
  setrlimit(RLIMIT_FSIZE, &small);
  ReplyAppender appender(rig.program, "DEMO");
  ASSERT_TRUE(appender.Open());
  int index = appender.Append(EntryHeader(5, 300), std::string(300, 'y'));
  std::string error = appender.error();
  appender.Close();
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old_handler);

  EXPECT_EQ(index, -1);
  EXPECT_NE(error, "");
  EXPECT_EQ(ReadFile(dir / "DEMO.MSG"), before);
  EXPECT_EQ(ReadFile(dir / "REPLY.NDX"), index_before);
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
  EXPECT_EQ(static_cast<std::uint8_t>(killed[384 + 122]), 0xE2);
  killed[384 + 122] = static_cast<char>(0xE1);
  EXPECT_EQ(killed, before);
  ASSERT_TRUE(SetReplyKilled(rig.program, "DEMO", 1, false));
  EXPECT_EQ(ReadFile(dir / "DEMO.MSG"), before);
  EXPECT_FALSE(SetReplyKilled(rig.program, "DEMO", 2, true)) << "no such reply";
}


// ---------------------------------------------------------------------------
// Faults and interruptions while saving. A user's replies are his only copy.

// Reply `i`: a text of its own, long enough to span several blocks.
std::string NumberedText(int i) { return "Reply " + std::to_string(i) + std::string(300 + i % 7 * 40, 'x') + "\xE3"; }

class SavingFaultsTest : public AppendReplyTest {
 protected:
  int Save(int i) { return AppendReply(rig.program, "DEMO", EntryHeader(5, NumberedText(i).size()), NumberedText(i)); }
  // The next start: the reply index is rebuilt from the reply file.
  void Restart() { ReplyIndexBuild(rig.program, "DEMO"); }
  // The reply file holds exactly replies 0..count-1, whole, and REPLY.NDX
  // names each of them.
  void ExpectReplies(int count, const std::string& context) {
    const std::string file = ReadFile(dir / "DEMO.MSG");
    const std::string index = ReadFile(dir / "REPLY.NDX");
    std::size_t at = 128;
    for (int i = 0; i < count; ++i) {
      ASSERT_LE(at + 128, file.size()) << context << ": reply " << i << " is missing";
      const long blocks = HeaderBlockCount(reinterpret_cast<const std::uint8_t*>(file.data() + at));
      EXPECT_EQ(file.substr(at + 128, NumberedText(i).size()), NumberedText(i)) << context << ": reply " << i;
      ASSERT_GE(index.size(), static_cast<std::size_t>(i + 1) * 5) << context;
      EXPECT_EQ(index.substr(static_cast<std::size_t>(i) * 5, 4),
                std::string(reinterpret_cast<const char*>(&at), 4)) << context << ": index of reply " << i;
      at += static_cast<std::size_t>(blocks) * 128;
    }
    EXPECT_EQ(file.size(), at) << context << ": more than the replies saved";
    EXPECT_EQ(index.size(), static_cast<std::size_t>(count) * 5) << context;
    EXPECT_EQ(ReadFile(dir / "REPLY.RD").size(), static_cast<std::size_t>(count)) << context;
    EXPECT_EQ(RepliesCount(), count) << context;
  }
};

// A full disk at every point of a save (the header, the text, the index
// record, the flag byte) and a directory that refuses the files: the save
// fails with a reason, the replies saved before stay whole, the message is
// not counted, and the next save goes where it belongs.
TEST_F(SavingFaultsTest, AFailedSaveLeavesTheSavedRepliesWholeAndTheNextSaveInStep) {
  using testing_faults::NamedFault;
  const std::size_t message = 128 * static_cast<std::size_t>(NumberedText(1).size() / 128 + 2);
  const NamedFault cases[] = {
      {"disk full at once", FileOperation::kWrite, ENOSPC, 0},
      {"disk full in the header", FileOperation::kWrite, ENOSPC, 60},
      {"disk full in the text", FileOperation::kWrite, ENOSPC, 300},
      {"disk full at the index record", FileOperation::kWrite, ENOSPC, message},
      {"disk full at the flag byte", FileOperation::kWrite, ENOSPC, message + 5},
      {"read-only directory", FileOperation::kOpen, EROFS, 0},
      {"no permission", FileOperation::kOpen, EACCES, 0},
  };
  for (const NamedFault& c : cases) {
    for (const char* name : {"DEMO.MSG", "REPLY.NDX", "REPLY.RD"}) fs::remove(dir / name);
    EndRunIfAskedFor(rig.program, CreateReplyFile("DEMO"));
    rig.program.ConferenceTable[kRepliesSlot].message_count = 0;
    ASSERT_EQ(Save(0), 0) << c.name;
    {
      ScopedFileFault fault(c.At(dir.dir()));
      ReplyAppender appender(rig.program, "DEMO");
      const int index = appender.Open() ? appender.Append(EntryHeader(5, NumberedText(1).size()), NumberedText(1)) : -1;
      EXPECT_EQ(index, -1) << c.name;
      EXPECT_NE(appender.error().find(std::strerror(c.error)), std::string::npos) << c.name << ": " << appender.error();
    }
    ExpectReplies(1, c.name);
    EXPECT_EQ(Save(1), 1) << c.name;
    ExpectReplies(2, c.name);
  }
}

// The cut-back fails too (a file system that errs): the torn message is
// never counted, and the next save, or the next start, cuts it off and
// puts the index in step before anything more is written.
TEST_F(SavingFaultsTest, ATornMessageThatCouldNotBeCutBackIsMendedBeforeTheNextSave) {
  for (bool next_start_first : {false, true}) {
    for (const char* name : {"DEMO.MSG", "REPLY.NDX", "REPLY.RD"}) fs::remove(dir / name);
    rig.program.ConferenceTable[kRepliesSlot].message_count = 0;
    ASSERT_EQ(Save(0), 0);
    {
      ScopedFileFault full(FileFault{dir.dir(), FileOperation::kWrite, ENOSPC, 300});
      ScopedFileFault stuck(FileFault{dir.dir(), FileOperation::kTruncate, EIO, 0});
      EXPECT_EQ(Save(1), -1);
    }
    EXPECT_EQ(RepliesCount(), 1) << "a half-written message is never counted";
    if (next_start_first) {
      Restart();
      ExpectReplies(1, "after the next start");
    }
    EXPECT_EQ(Save(1), 1);
    ExpectReplies(2, next_start_first ? "start, then save" : "save at once");
  }
}

// The first reply of a run torn by a full disk, the cut-back working or
// not, and a second save in the same run: the second lands on the block
// after block 0, never inside the torn bytes, and the file walks whole.
TEST_F(SavingFaultsTest, AFirstReplyTornByAFullDiskLeavesTheNextSaveOnABlock) {
  for (bool cut_back_fails : {false, true}) {
    SCOPED_TRACE(cut_back_fails ? "the cut-back fails too" : "the cut-back works");
    for (const char* name : {"DEMO.MSG", "REPLY.NDX", "REPLY.RD"}) fs::remove(dir / name);
    EndRunIfAskedFor(rig.program, CreateReplyFile("DEMO"));  // as the packet's opening does: block 0 only
    rig.program.ConferenceTable[kRepliesSlot].message_count = 0;
    {
      ScopedFileFault full(FileFault{dir.dir(), FileOperation::kWrite, ENOSPC, 300});
      std::optional<ScopedFileFault> stuck;
      if (cut_back_fails) stuck.emplace(FileFault{dir.dir(), FileOperation::kTruncate, EIO, 0});
      EXPECT_EQ(Save(0), -1);
    }
    EXPECT_EQ(RepliesCount(), 0);
    EXPECT_EQ(Save(0), 0);
    ExpectReplies(1, "the second save");
  }
}

// A run killed (SIGKILL, SIGTERM, SIGHUP) at random moments while it saves
// reply after reply: every reply it had saved is there, whole, after the
// next start, nothing torn stays, and the next save lands in step.
TEST_F(SavingFaultsTest, ASaveInterruptedByASignalLosesNoSavedReply) {
  unsigned seed = 11;
  for (int signal_number : {SIGKILL, SIGTERM, SIGHUP}) {
    for (int round = 0; round < 5; ++round) {
      for (const char* name : {"DEMO.MSG", "REPLY.NDX", "REPLY.RD"}) fs::remove(dir / name);
      EndRunIfAskedFor(rig.program, CreateReplyFile("DEMO"));  // as the packet's opening does
      rig.program.ConferenceTable[kRepliesSlot].message_count = 0;
      int saved_pipe[2];
      ASSERT_EQ(pipe(saved_pipe), 0);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        close(saved_pipe[0]);
        for (int i = 0; i < 4000; ++i) {
          if (Save(i) != i) _exit(3);
          const unsigned char done = 1;
          if (write(saved_pipe[1], &done, 1) != 1) _exit(4);
        }
        _exit(0);
      }
      close(saved_pipe[1]);
      usleep(static_cast<useconds_t>(rand_r(&seed) % 20000));
      kill(child, signal_number);
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "the child failed to save";
      int reported = 0;
      unsigned char buffer[4096];
      for (ssize_t got; (got = read(saved_pipe[0], buffer, sizeof buffer)) > 0;) reported += static_cast<int>(got);
      close(saved_pipe[0]);

      const std::string context = "signal " + std::to_string(signal_number) + ", round " + std::to_string(round);
      Restart();
      const int count = RepliesCount();
      EXPECT_GE(count, reported) << context << ": a reply reported saved is lost";
      EXPECT_LE(count, reported + 1) << context;
      ExpectReplies(count, context);
      EXPECT_EQ(Save(count), count) << context;
      ExpectReplies(count + 1, context + ", then one more");
    }
  }
}

}  // namespace
