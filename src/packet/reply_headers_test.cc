#include "packet/reply_headers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/reply_file_fixture.h"
#include "testing/test_support.h"

namespace fs = std::filesystem;

namespace {

using testing_replies::FixtureReply;
using testing_replies::ReplyFileBytes;

// Replies at 128, 384 (killed) and 640: after the squeeze the third starts
// at 384, and only the kept replies' headers travel, under their new
// offsets. A noted header that does not belong to the reply at its offset
// (left from other replies) is dropped.
TEST(ReplyHeadersTest, KeysMoveWithTheSqueezeAndStrayOnesGo) {
  std::vector<FixtureReply> replies(3);
  replies[0].subject = "First";
  replies[1].subject = "Killed";
  replies[1].killed = true;
  replies[2].subject = "Third";
  const std::string bytes = ReplyFileBytes("DEMO", replies);
  const SqueezedReplies squeezed = SqueezeKilledReplies(bytes);
  ASSERT_EQ(squeezed.kept, 2);
  const std::map<std::uint32_t, ExtendedHeader> noted = {
      {128, {"ALL", "TEST USER", "First with a much longer subject than that", false, "", "<1@bbs>"}},
      {384, {"ALL", "TEST USER", "Killed", false}},
      {640, {"ALL", "TEST USER", "Third", false}},
      {896, {"ALL", "TEST USER", "Nowhere", false}},
  };
  const auto moved = SqueezedReplyHeaders(noted, squeezed);
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_EQ(moved.at(128), noted.at(128));
  EXPECT_EQ(moved.at(384), noted.at(640));

  // A stray section: the values do not begin with the header's fields.
  const auto stray = SqueezedReplyHeaders({{128, {"BOB", "TEST USER", "Other", false}}}, squeezed);
  EXPECT_TRUE(stray.empty());
}

// The old reply packet's HEADERS.DAT becomes the sidecar; the mail
// packet's own file keeps its name; a sidecar that came with the mail
// packet goes when the reply packet brings none.
TEST(ReplyHeadersTest, UnpackingAnOldReplyPacketKeepsTheMailPacketsFile) {
  TempDir dir;
  CurrentDirGuard keep;
  fs::current_path(dir.path());
  WriteFile(dir / "HEADERS.DAT", "mail packet");
  HoldMailPacketHeadersDat();
  EXPECT_FALSE(PacketCarriesHeadersDat());
  WriteFile(dir / "HEADERS.DAT", "reply packet");  // what the archiver unpacked
  TakeReplyPacketHeadersDat("DEMO");
  EXPECT_EQ(ReadFile(dir / "HEADERS.DAT"), "mail packet");
  EXPECT_EQ(ReadFile(dir / "DEMO.HDR"), "reply packet");
  fs::remove(dir / "HEADERS.DAT");
  EXPECT_TRUE(BoardReadsReplyHeaders("DEMO")) << "its earlier replies carried HEADERS.DAT";
  WriteFile(dir / "HEADERS.DAT", "mail packet");

  HoldMailPacketHeadersDat();
  TakeReplyPacketHeadersDat("DEMO");
  EXPECT_EQ(ReadFile(dir / "HEADERS.DAT"), "mail packet");
  EXPECT_FALSE(fs::exists(dir / "DEMO.HDR"));
  EXPECT_TRUE(BoardReadsReplyHeaders("DEMO"));
  fs::remove(dir / "HEADERS.DAT");
  EXPECT_FALSE(BoardReadsReplyHeaders("DEMO"));
}

// While the reply packet is packed, HEADERS.DAT is the replies'; then the
// mail packet's again.
TEST(ReplyHeadersTest, PackingHoldsTheMailPacketsFileAside) {
  TempDir dir;
  CurrentDirGuard keep;
  fs::current_path(dir.path());
  WriteFile(dir / "HEADERS.DAT", "mail packet");
  {
    ReplyHeadersDatForPacking packing({{128, {"ALL", "TEST USER", "Hello", false}}});
    ASSERT_TRUE(packing.written());
    EXPECT_EQ(ReadFile(dir / "HEADERS.DAT"), "[80]\r\nTo: ALL\r\nFrom: TEST USER\r\nSubject: Hello\r\n");
  }
  EXPECT_EQ(ReadFile(dir / "HEADERS.DAT"), "mail packet");
}

}  // namespace
