// Test support: reply files ("<BBSID>.MSG") laid out block by block as the
// program writes them, for tests that need replies before message entry
// is at hand, and a walk over a reply file's messages for tests that check
// what a reply packet carries. Used by the tests of the reply packet and
// of saving marked messages.
#pragma once

#include <string>
#include <vector>

namespace testing_replies {

struct FixtureReply {
  int conference = 0;
  std::string to = "ALL";
  std::string from = "TEST USER";
  std::string subject = "Re: Hello";
  std::vector<std::string> lines{"A reply."};
  std::string reference;  // up to 7 characters; empty for a new message
  bool is_private = false;
  bool killed = false;
};

// The 128-byte header of a reply of the given block count: status, the
// conference number in the number field, date 06-15-94 and time 12:00,
// To/From/Subject, the reference, the block count, E1h or E2h, and the
// conference number's low byte with the high byte (a blank when 0).
std::string ReplyHeaderBlock(const FixtureReply& reply, int blocks);
// The text blocks: lines ended by E3h, blank-filled; one block of blanks
// more when the text fills its last block exactly.
std::string ReplyTextBlocks(const FixtureReply& reply);
// A whole reply file: block 0 naming the board, then every reply.
std::string ReplyFileBytes(const std::string& bbs_id, const std::vector<FixtureReply>& replies);

// One message of a reply file as the walk over its block counts finds it.
struct WalkedReply {
  std::string header;  // 128 bytes
  std::string text;    // the text blocks
  long blocks = 0;     // the block count field
};
// Walks a reply file from offset 128 by the block counts; stops at a count
// below 1 or at a message cut short by the end of the file (ok = false).
std::vector<WalkedReply> WalkReplyFile(const std::string& bytes, bool* ok = nullptr);

}  // namespace testing_replies
