/*
 * Builds reply files byte for byte in 128-byte blocks and walks them back by their block-count
 * fields. ReplyFileBytes joins a blank-padded board-name block with, for each reply, a header from
 * ReplyHeaderBlock and text from ReplyTextBlocks, the header's count covering itself plus the
 * text. WalkReplyFile reads those counts through HeaderBlockCount and splits the file at them.
 */
#include "testing/reply_file_fixture.h"

#include <cstdio>

#include "packet/qwk_header.h"

namespace testing_replies {

namespace {

// The field is cut or blank-padded to exactly width characters, so the replace never shifts later
// fields; for example, width 7 and "12" give "12" and five blanks.
void Put(std::string& block, int offset, int width, const std::string& text) {
  std::string field = text.substr(0, static_cast<std::size_t>(width));
  field.resize(static_cast<std::size_t>(width), ' ');
  block.replace(static_cast<std::size_t>(offset), static_cast<std::size_t>(width), field);
}

std::string Decimal(long value) {
  char text[24];
  std::snprintf(text, sizeof text, "%ld", value);
  return text;
}

}  // namespace

std::string ReplyHeaderBlock(const FixtureReply& reply, int blocks) {
  std::string block(kBlockSize, ' ');
  block[qwk::kStatus] = reply.is_private ? '*' : ' ';
  Put(block, qwk::kNumber, 7, Decimal(reply.conference));
  Put(block, qwk::kDate, 8, "06-15-94");
  Put(block, qwk::kTime, 5, "12:00");
  Put(block, qwk::kTo, 25, reply.to);
  Put(block, qwk::kFrom, 25, reply.from);
  Put(block, qwk::kSubject, 25, reply.subject);
  Put(block, qwk::kReference, 8, reply.reference);
  Put(block, qwk::kBlocks, 6, Decimal(blocks));
  block[qwk::kActive] = static_cast<char>(reply.killed ? qwk::kKilledFlag : qwk::kActiveFlag);
  // Conference 300 gives 44 at kConference and 1 after it; conference 12 gives 12 and a blank.
  const int high = (reply.conference >> 8) & 0xFF;
  block[qwk::kConference] = static_cast<char>(reply.conference & 0xFF);
  block[qwk::kConference + 1] = high == 0 ? ' ' : static_cast<char>(high);
  return block;
}

std::string ReplyTextBlocks(const FixtureReply& reply) {
  std::string text;
  for (const std::string& line : reply.lines) text += line + qwk::kLineEnd;
  // (length / 128) + 1 text blocks: an exact multiple gets a block of blanks.
  const std::size_t blocks = text.size() / kBlockSize + 1;
  // For example, 130 bytes of text give two blocks, and 256 bytes give three, the last all blanks.
  text.resize(blocks * kBlockSize, ' ');
  return text;
}

std::string ReplyFileBytes(const std::string& bbs_id, const std::vector<FixtureReply>& replies) {
  // Block 0 holds the board ID, cut or blank-padded to 128 bytes.
  std::string bytes = bbs_id.substr(0, kBlockSize);
  bytes.resize(kBlockSize, ' ');
  for (const FixtureReply& reply : replies) {
    const std::string text = ReplyTextBlocks(reply);
    // The count adds one block for the header: two text blocks give a count of 3.
    bytes += ReplyHeaderBlock(reply, static_cast<int>(text.size() / kBlockSize) + 1) + text;
  }
  return bytes;
}

std::vector<WalkedReply> WalkReplyFile(const std::string& bytes, bool* ok) {
  std::vector<WalkedReply> walked;
  // The walk ends cleanly only at the exact end of the file; a trailing part shorter than a block,
  // a count below 1 or a count running past the end stops it with ok false.
  std::size_t at = kBlockSize;
  bool whole = true;
  while (at < bytes.size()) {
    if (bytes.size() - at < kBlockSize) {
      whole = false;
      break;
    }
    WalkedReply reply;
    reply.header = bytes.substr(at, kBlockSize);
    reply.blocks = HeaderBlockCount(reinterpret_cast<const std::uint8_t*>(reply.header.data()));
    // A count below 1 gives length 0, so a negative count is never cast to size_t.
    const std::size_t length = reply.blocks < 1 ? 0 : static_cast<std::size_t>(reply.blocks) * kBlockSize;
    if (reply.blocks < 1 || bytes.size() - at < length) {
      whole = false;
      break;
    }
    // The text is the counted blocks less the header; a count of 1 gives empty text.
    reply.text = bytes.substr(at + kBlockSize, length - kBlockSize);
    walked.push_back(reply);
    at += length;
  }
  if (ok != nullptr) *ok = whole;
  return walked;
}

}  // namespace testing_replies
