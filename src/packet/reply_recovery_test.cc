/*
 * Checks the whole-length walk on fixture reply files, and the on-disk cut that relies on it.
 */
#include "packet/reply_recovery.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/reply_file_fixture.h"
#include "testing/test_support.h"

namespace {

using testing_replies::FixtureReply;
using testing_replies::ReplyFileBytes;

// Where a reply file stops being whole: a message that runs past the end
// (a save stopped half-way) goes, everything before it stays.
TEST(ReplyRecoveryTest, WholeLengthEndsBeforeATornLastMessage) {
  FixtureReply long_reply;
  long_reply.lines.assign(6, std::string(60, 'x'));
  const std::string two = ReplyFileBytes("DEMO", {FixtureReply{}, long_reply});
  const std::string one = ReplyFileBytes("DEMO", {FixtureReply{}});
  // The walk stops at this header and keeps it, as the last case expects.
  std::string stopped_count = one + std::string(128, ' ');  // a header without a block count
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t whole;
  };
  // For "a header cut short", only 60 bytes follow `one`, fewer than a block, so the loop ends and
  // the whole length is one.size().
  const Case cases[] = {
      {"empty", "", 0},
      {"block 0 cut short", one.substr(0, 50), 0},
      {"block 0 only", one.substr(0, 128), 128},
      {"whole replies", two, two.size()},
      {"a header cut short", two.substr(0, one.size() + 60), one.size()},
      {"a text cut short", two.substr(0, two.size() - 100), one.size()},
      {"a text cut at a block", two.substr(0, two.size() - 128), one.size()},
      {"a walk that cannot go on keeps the rest", stopped_count, stopped_count.size()},
  };
  for (const Case& c : cases) EXPECT_EQ(WholeReplyFileLength(c.bytes), c.whole) << c.name;
}

TEST(ReplyRecoveryTest, CutTornTailCutsTheFileOnDisk) {
  TempDir dir;
  const std::string one = ReplyFileBytes("DEMO", {FixtureReply{}});
  // The second copy holds 200 bytes of a message whose span runs past the end, so the cut leaves
  // exactly `one`.
  WriteFile(dir.dir() + "DEMO.MSG", one + one.substr(128, 200));
  EXPECT_TRUE(CutTornReplyTail(dir.dir() + "DEMO.MSG").ok());
  EXPECT_EQ(ReadFile(dir.dir() + "DEMO.MSG"), one);
  // The file is now whole, so the call returns Ok without writing.
  EXPECT_TRUE(CutTornReplyTail(dir.dir() + "DEMO.MSG").ok());
  EXPECT_EQ(ReadFile(dir.dir() + "DEMO.MSG"), one);
  // A missing file fails at the read.
  EXPECT_FALSE(CutTornReplyTail(dir.dir() + "MISSING.MSG").ok());
}

}  // namespace
