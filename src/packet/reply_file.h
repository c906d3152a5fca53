// The reply file (BbsId + ".MSG"): everything the user writes for a board,
// in the layout of the message file, with its index pair REPLY.NDX /
// REPLY.RD and the message count of the Replies conference kept in step
// with every message appended. Message entry appends its parts through a
// ReplyAppender (one per part, all copies of the part while it is open);
// a control message to the door appends one message with AppendReply. The
// reader kills and restores replies with SetReplyKilled.
//
// Nothing half-written stays: a message whose header, text, index record
// or flag byte cannot be written in full is cut off the three files again,
// so the files end as they were before it and it is never counted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/status.h"
#include "packet/message_text.h"

class Program;

std::string ReplyFileName(const std::string& bbs_id);
// Creates the reply file with its first block when it does not exist; a
// status that ends the run with code 6 when it cannot be created.
Status CreateReplyFile(const std::string& bbs_id);

// The one writer of a reply header's conference: the number field (offset
// 1, decimal, left-justified, blank-filled) and the two conference bytes
// as the plain little-endian word (high byte 00h below 256). Numbers are
// 0..65535; others are clamped into that range.
void SetReplyConference(MessageHeader& header, int conference);
// Copies a text into a blank-filled header field, cut to its width.
void SetHeaderField(MessageHeader& header, int offset, int width, std::string_view text);
// A message entry's block count field: text bytes / 128 + 2, written
// left-justified in the six characters at offset 116.
void SetEntryBlockCount(MessageHeader& header, std::size_t text_bytes);
// Every zero byte of offsets 0..122 becomes a blank.
void BlankZeroBytes(MessageHeader& header);

// Appends messages to the reply file and its index pair. Open() opens the
// three files for appending (the reply file gets its first block if it was
// missing or empty); Append() writes one message; the files close with the
// appender or Close().
class ReplyAppender {
 public:
  ReplyAppender(Program& program, std::string bbs_id);
  ~ReplyAppender();
  ReplyAppender(const ReplyAppender&) = delete;
  ReplyAppender& operator=(const ReplyAppender&) = delete;

  // False when any of the three files cannot be opened; those that were
  // opened are closed again and nothing is written. Files out of step (a
  // save interrupted before) are mended first: a torn last message is cut
  // off and the index pair rebuilt from the reply file.
  bool Open();
  // Writes the header (zero bytes made blanks, the three bytes after the
  // conference bytes blanks), the text and blanks up to
  // the header's block count, the index record and the flag byte 0xE1, and
  // counts the message in the Replies conference. Returns the message's
  // index in the Replies conference, or -1 when it could not be written
  // (nothing of it stays). A text that does not fit the block count, or a
  // block count below 2, is refused.
  int Append(const MessageHeader& header, std::string_view text);
  void Close();
  // Where the header of the message appended last starts in the reply file.
  std::uint32_t last_offset() const { return last_offset_; }
  // What went wrong last, for the user ("" when nothing did).
  const std::string& error() const { return error_; }

 private:
  bool OpenFiles();
  // True when REPLY.NDX and REPLY.RD hold one record for each message and
  // the last message indexed ends where the reply file ends.
  bool InStep() const;
  bool WriteAll(int fd, const std::string& path, std::string_view bytes);
  // Cuts the three files back to the lengths they had before a message.
  void Rollback(std::uint64_t reply_size, std::uint64_t index_size, std::uint64_t flag_size);

  Program& program_;
  std::string bbs_id_;
  std::string reply_path_, index_path_, flag_path_;
  int reply_fd_ = -1;
  int index_fd_ = -1;
  int flag_fd_ = -1;
  std::uint32_t last_offset_ = 0;
  std::string error_;
};

// One message on its own: opens, appends, closes. The index, or -1.
int AppendReply(Program& program, const std::string& bbs_id, const MessageHeader& header, std::string_view text);

// Sets reply `index` of the Replies conference killed (0xE2) or active
// (0xE1) in its header at the offset REPLY.NDX gives; nothing else
// changes. False when the index entry or the header cannot be reached.
bool SetReplyKilled(Program& program, const std::string& bbs_id, int index, bool killed);
