// Squeezing killed replies out of the reply file: what stays, byte for
// byte, and what a damaged file keeps.
#include "packet/reply_squeeze.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <string>
#include <vector>

#include "testing/reply_file_fixture.h"
#include "testing/test_support.h"

namespace {

using testing_replies::FixtureReply;
using testing_replies::ReplyFileBytes;

FixtureReply Reply(const std::string& subject, bool killed, int lines = 1) {
  FixtureReply reply;
  reply.subject = subject;
  reply.killed = killed;
  reply.lines.assign(static_cast<std::size_t>(lines), "Line of text for " + subject);
  return reply;
}

struct SqueezeCase {
  const char* name;
  std::vector<FixtureReply> replies;
};

class SqueezeCases : public testing::TestWithParam<SqueezeCase> {};

TEST_P(SqueezeCases, KeepsTheActiveRepliesInOrderAndDropsTheKilledOnes) {
  const std::vector<FixtureReply>& replies = GetParam().replies;
  std::vector<FixtureReply> active;
  for (const FixtureReply& reply : replies) {
    if (!reply.killed) active.push_back(reply);
  }
  const SqueezedReplies squeezed = SqueezeKilledReplies(ReplyFileBytes("MYBBS", replies));
  EXPECT_EQ(squeezed.bytes, ReplyFileBytes("MYBBS", active));
  EXPECT_EQ(squeezed.kept, static_cast<int>(active.size()));
  EXPECT_EQ(squeezed.killed, static_cast<int>(replies.size() - active.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Files, SqueezeCases,
    testing::Values(SqueezeCase{"no_reply", {}},
                    SqueezeCase{"none_killed", {Reply("One", false), Reply("Two", false, 9)}},
                    SqueezeCase{"first_killed", {Reply("One", true, 5), Reply("Two", false)}},
                    SqueezeCase{"last_killed", {Reply("One", false), Reply("Two", true, 12)}},
                    SqueezeCase{"every_other_killed",
                                {Reply("A", true), Reply("B", false, 3), Reply("C", true, 7), Reply("D", false)}},
                    SqueezeCase{"all_killed", {Reply("One", true), Reply("Two", true, 4)}}),
    [](const testing::TestParamInfo<SqueezeCase>& info) { return std::string(info.param.name); });

// Where the walk cannot find the next header, nothing from there on is
// thrown away: not a killed reply, not an active one.
TEST(SqueezeDamaged, KeepsEverythingFromTheFirstUnreadableHeaderOn) {
  const std::string good = ReplyFileBytes("MYBBS", {Reply("Killed", true), Reply("Kept", false)});
  const std::string kept_part = ReplyFileBytes("MYBBS", {Reply("Kept", false)});

  std::string zero_count = testing_replies::ReplyHeaderBlock(Reply("Broken", true), 2);
  zero_count.replace(116, 6, "0     ");
  const std::string tail = zero_count + std::string(128, 'x') + testing_replies::ReplyHeaderBlock(Reply("Z", true), 2);

  SqueezedReplies squeezed = SqueezeKilledReplies(good + tail);
  EXPECT_EQ(squeezed.bytes, kept_part + tail);
  EXPECT_EQ(squeezed.killed, 1);

  // A killed reply whose blocks run past the end of the file stays too,
  // and so do stray bytes after the last whole block.
  const std::string cut = testing_replies::ReplyHeaderBlock(Reply("Cut", true), 5) + std::string(200, 'y');
  squeezed = SqueezeKilledReplies(good + cut);
  EXPECT_EQ(squeezed.bytes, kept_part + cut);

  // A file shorter than its first block is left as it is.
  EXPECT_EQ(SqueezeKilledReplies("MYBBS").bytes, "MYBBS");
}

TEST(SqueezeFile, RewritesOnlyAFileWithKilledRepliesAndLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string path = dir / "MYBBS.MSG";
  WriteFile(path, ReplyFileBytes("MYBBS", {Reply("One", false), Reply("Two", true)}));
  SqueezedReplies squeezed;
  ASSERT_EQ(SqueezeReplyFile(path, squeezed).code(), StatusCode::kOk);
  EXPECT_EQ(ReadFile(path), ReplyFileBytes("MYBBS", {Reply("One", false)}));
  EXPECT_EQ(squeezed.bytes, ReadFile(path));

  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1) << "a temporary file was left beside the reply file";

  EXPECT_EQ(SqueezeReplyFile(dir / "NONE.MSG", squeezed).code(), StatusCode::kMissing);
}

// A run ended by SIGTERM or SIGHUP in the middle of the squeeze (here a
// child process whose default action is to die at once) leaves the reply
// file either as it was or squeezed, never cut or mixed.
TEST(SqueezeFile, AnInterruptionAtAnyPointLeavesTheOldOrTheNewFileWhole) {
  std::vector<FixtureReply> replies;
  for (int i = 0; i < 3000; ++i) replies.push_back(Reply("Reply " + std::to_string(i), i % 2 == 0, 20));
  const std::string before = ReplyFileBytes("MYBBS", replies);
  const std::string after = SqueezeKilledReplies(before).bytes;
  TempDir dir;
  const std::string path = dir / "MYBBS.MSG";
  int interrupted_midway = 0;
  for (int delay_us : {0, 200, 1000, 3000, 6000, 12000, 25000}) {
    for (int signal_number : {SIGTERM, SIGHUP}) {
      WriteFile(path, before);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        SqueezedReplies squeezed;
        SqueezeReplyFile(path, squeezed);
        _exit(0);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
      kill(child, signal_number);
      int status = 0;
      waitpid(child, &status, 0);
      if (WIFSIGNALED(status)) ++interrupted_midway;
      const std::string now = ReadFile(path);
      EXPECT_TRUE(now == before || now == after) << "after " << delay_us << " us: " << now.size() << " bytes";
    }
  }
  // The check means something only when some squeezes were cut short.
  EXPECT_GT(interrupted_midway, 0);
}

}  // namespace
