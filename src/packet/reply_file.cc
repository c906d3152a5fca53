/*
 * Keeps a reply packet's three files in step: the reply file of 128-byte blocks, whose block 0
 * names the board; the replies index, with one record per reply holding the offset of its header
 * and the low byte of its conference; and the flag file, with one status byte per reply.
 * ReplyAppender opens all three for appending and checks that the last index record points at a
 * header whose block count ends exactly at the end of the reply file. When that check fails, it
 * cuts off the torn tail, builds the index again and reopens. Append writes the message, the index
 * record and the flag in that order, and cuts all three back to their earlier sizes if any write
 * fails. SetReplyKilled later finds a reply through its index record and rewrites its status byte.
 */
#include "packet/reply_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "packet/indexes.h"
#include "packet/program.h"
#include "packet/qwk_header.h"
#include "packet/reply_recovery.h"
#include "platform/byte_order.h"
#include "platform/dos_files.h"
#include "platform/fault_injection.h"
#include "platform/file_writes.h"

namespace {

constexpr std::size_t kBlock = kBlockSize;
constexpr int kNumberWidth = 7;
constexpr int kBlockFieldWidth = 6;
constexpr int kHighestConference = 65535;

// Block 0 names the board: its identifier, then blanks, no terminator.
std::string FirstBlock(const std::string& bbs_id) {
  // An identifier longer than a block is cut; a shorter one is padded, so "DEMO" becomes "DEMO"
  // followed by 124 blanks.
  std::string block = bbs_id.substr(0, kBlock);
  block.resize(kBlock, ' ');
  return block;
}

std::uint64_t SizeOf(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || info.st_size < 0) return 0;
  return static_cast<std::uint64_t>(info.st_size);
}

// Read and write: the appender checks the last message against the index.
// The descriptor, or -1 with `failure` telling why.
int OpenForAppending(const std::string& path, IoResult& failure) {
  const OpenedFile file = OpenForWriting(path, O_RDWR | O_APPEND | O_CREAT);
  if (!file.result.ok()) failure = file.result;
  return file.fd;
}

// The offset of the last message REPLY.NDX names (the file holds whole
// records), or 0 when it names none.
std::uint64_t LastIndexedOffset(int index_fd, std::uint64_t index_size) {
  if (index_size < kIndexRecordSize) return 0;
  unsigned char record[kIndexRecordSize];
  if (pread(index_fd, record, kIndexRecordSize, static_cast<off_t>(index_size - kIndexRecordSize)) !=
      kIndexRecordSize) {
    // A short read gives 0, which is below the first message block, so InStep treats the files as
    // out of step.
    return 0;
  }
  return LittleEndian32(record);
}

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

std::string IndexRecord(std::uint64_t offset, std::uint8_t conference_low) {
  std::string record(kIndexRecordSize, '\0');
  PutLittleEndian32(record.data(), static_cast<std::uint32_t>(offset));
  // Only the conference's low byte goes into the record; the remaining bytes stay zero.
  record[4] = static_cast<char>(conference_low);
  return record;
}

std::string RepliesFile(const Program& program, bool index) {
  int slot = program.RepliesConference;
  return ResolveFileName(index ? IndexFileName(program, slot) : FlagFileName(program, slot));
}

}  // namespace

std::string ReplyFileName(const std::string& bbs_id) { return bbs_id + ".MSG"; }

Status CreateReplyFile(const std::string& bbs_id) {
  const std::string name = ReplyFileName(bbs_id);
  std::error_code error;
  // An existing reply file is kept with its replies; only a missing one gets a fresh block 0. An
  // error during the check counts as missing.
  if (std::filesystem::exists(ResolveFileName(name), error)) return Status::Ok();

  const Status written = Status::FromIo(name, WriteFileAtomically(name, FirstBlock(bbs_id)));
  if (!written.ok()) return written.EndsRun(ExitCode::kNoReplyFile);
  return Status::Ok();
}

void SetHeaderField(MessageHeader& header, int offset, int width, std::string_view text) {
  for (int i = 0; i < width; ++i) {
    // Text longer than the width is cut and shorter text is padded with blanks; no terminator is
    // written.
    header[offset + i] = i < static_cast<int>(text.size()) ? static_cast<std::uint8_t>(text[i]) : ' ';
  }
}

void SetReplyConference(MessageHeader& header, int conference) {
  // The clamp keeps the number within both the 7-character field and the 16-bit word: 70000 is
  // written as 65535, and -3 as 0.
  conference = std::clamp(conference, 0, kHighestConference);
  SetHeaderField(header, qwk::kNumber, kNumberWidth, std::to_string(conference));
  // The plain little-endian word: a board that takes the binary number
  // when the number field reads 0 would file a blank high byte (20h) as
  // conference 8192 and up. Readers still take a blank there as 0.
  PutLittleEndian16(header.data() + qwk::kConference, static_cast<std::uint16_t>(conference));
}

void SetEntryBlockCount(MessageHeader& header, std::size_t text_bytes) {
  // The header plus one block for each full or partial 128 bytes of text, plus one: 300 bytes
  // gives 300 / 128 + 2 = 4 blocks. An exact multiple such as 256 also gives 4, which leaves one
  // block of blank padding.
  SetHeaderField(header, qwk::kBlocks, kBlockFieldWidth, std::to_string(text_bytes / kBlock + 2));
}

void BlankZeroBytes(MessageHeader& header) {
  // Zero bytes up to and including the status byte become blanks; the conference word after it is
  // left alone, because its bytes may rightly be zero.
  for (int i = 0; i <= qwk::kActive; ++i) {
    if (header[i] == 0) header[i] = ' ';
  }
}

ReplyAppender::ReplyAppender(Program& program, std::string bbs_id) : program_(program), bbs_id_(std::move(bbs_id)) {}

ReplyAppender::~ReplyAppender() { Close(); }

bool ReplyAppender::Open() {
  if (!OpenFiles()) return false;
  if (!InStep()) {
    // A run killed while saving, or a cut-back that failed: the torn
    // message goes and the index is built again from the reply file, so
    // the next message starts where the walk over the file will find it.
    Close();
    CutTornReplyTail(ResolveFileName(ReplyFileName(bbs_id_)));
    ReplyIndexBuild(program_, bbs_id_);
    // After the rebuild the files are opened again without a second InStep check.
    if (!OpenFiles()) return false;
  }
  return true;
}

bool ReplyAppender::InStep() const {
  const std::uint64_t reply_size = SizeOf(reply_fd_);
  const std::uint64_t index_size = SizeOf(index_fd_);
  // The index must hold whole records, and the flag file must hold one byte for each record.
  if (index_size % kIndexRecordSize != 0 || SizeOf(flag_fd_) != index_size / kIndexRecordSize) return false;
  // An empty index is in step only when the reply file holds nothing but block 0.
  if (index_size == 0) return reply_size == kBlock;
  const std::uint64_t last = LastIndexedOffset(index_fd_, index_size);
  std::uint8_t header[kBlock];
  if (last < kBlock || pread(reply_fd_, header, kBlock, static_cast<off_t>(last)) != static_cast<ssize_t>(kBlock)) {
    return false;
  }
  const long blocks = HeaderBlockCount(header);
  // With the last header at 384 and a block count of 3, the reply file must be exactly 384 + 3 *
  // 128 = 768 bytes.
  return blocks >= 1 && last + static_cast<std::uint64_t>(blocks) * kBlock == reply_size;
}

bool ReplyAppender::OpenFiles() {
  Close();
  error_.clear();
  reply_path_ = ResolveFileName(ReplyFileName(bbs_id_));
  index_path_ = RepliesFile(program_, true);
  flag_path_ = RepliesFile(program_, false);
  IoResult failure;
  reply_fd_ = OpenForAppending(reply_path_, failure);
  // Each open runs only if the one before it succeeded, so failure holds the first error and a
  // negative flag_fd_ covers every case.
  if (reply_fd_ >= 0) index_fd_ = OpenForAppending(index_path_, failure);
  if (index_fd_ >= 0) flag_fd_ = OpenForAppending(flag_path_, failure);
  if (flag_fd_ < 0) {
    error_ = std::string("Unable to open the reply files: ") + std::strerror(failure.error_number());
    Close();
    return false;
  }
  // A new reply file gets block 0 first; if that write fails, the partial block is cut off so the
  // next open does not find a torn file.
  if (SizeOf(reply_fd_) == 0 && !WriteAll(reply_fd_, reply_path_, FirstBlock(bbs_id_))) {
    if (!TruncateTo(reply_fd_, reply_path_, 0).ok()) error_ += " (and it could not be cut back)";
    Close();
    return false;
  }
  return true;
}

void ReplyAppender::Close() {
  CloseFd(reply_fd_);
  CloseFd(index_fd_);
  CloseFd(flag_fd_);
}

bool ReplyAppender::WriteAll(int fd, const std::string& path, std::string_view bytes) {
  const IoResult written = WriteAllTo(fd, path, bytes);
  if (written.ok()) return true;
  error_ = std::string("Unable to write the reply file: ") + std::strerror(written.error_number());
  return false;
}

void ReplyAppender::Rollback(std::uint64_t reply_size, std::uint64_t index_size, std::uint64_t flag_size) {
  // Each call comes before `&& cut`, so all three files are cut back even when an earlier cut
  // fails.
  bool cut = TruncateTo(reply_fd_, reply_path_, reply_size).ok();
  cut = TruncateTo(index_fd_, index_path_, index_size).ok() && cut;
  cut = TruncateTo(flag_fd_, flag_path_, flag_size).ok() && cut;
  if (!cut) error_ += " (the files could not be cut back)";
}

int ReplyAppender::Append(const MessageHeader& header, std::string_view text) {
  error_.clear();
  if (reply_fd_ < 0) {
    error_ = "The reply files are not open";
    return -1;
  }
  MessageHeader written = header;
  BlankZeroBytes(written);
  // Everything after the two conference bytes is blanked, whatever the caller left there.
  std::fill(written.begin() + qwk::kConference + 2, written.end(), ' ');
  long blocks = HeaderBlockCount(written.data());
  // At least two blocks are needed, a header and one text block, and the text must fit within the
  // blocks after the header.
  if (blocks < 2 || text.size() > static_cast<std::size_t>(blocks - 1) * kBlock) {
    error_ = "A message does not fit its block count";
    return -1;
  }

  const std::uint64_t offset = SizeOf(reply_fd_);
  const std::uint64_t index_size = SizeOf(index_fd_);
  const std::uint64_t flag_size = SizeOf(flag_fd_);
  // Offsets are stored in 32-bit index records, so a reply file past that range takes no more
  // replies.
  if (offset > 0xFFFFFFFFull) {
    error_ = "The reply file is full";
    return -1;
  }
  std::string message(reinterpret_cast<const char*>(written.data()), kBlock);
  message.append(text);
  // The text is padded with blanks to the full block count, so the next message starts on a block
  // boundary.
  message.resize(static_cast<std::size_t>(blocks) * kBlock, ' ');
  const char flag = static_cast<char>(qwk::kActiveFlag);
  // The writes stop at the first failure, and Rollback then cuts all three files back to the sizes
  // taken before the message was written.
  if (!WriteAll(reply_fd_, reply_path_, message) ||
      !WriteAll(index_fd_, index_path_, IndexRecord(offset, written[qwk::kConference])) ||
      !WriteAll(flag_fd_, flag_path_, std::string_view(&flag, 1))) {
    Rollback(offset, index_size, flag_size);
    return -1;
  }
  last_offset_ = static_cast<std::uint32_t>(offset);
  ConferenceRecord& replies = program_.ConferenceTable[program_.RepliesConference];
  // The value returned is the new reply's record number in the replies index, which is what
  // SetReplyKilled takes as its index.
  int index = replies.message_count;
  ++replies.message_count;
  ReachStep(ReplyStep::kReplySaved);
  return index;
}

int AppendReply(Program& program, const std::string& bbs_id, const MessageHeader& header, std::string_view text) {
  ReplyAppender appender(program, bbs_id);
  // Each call uses a fresh appender: it opens and checks the files, appends once, and its
  // destructor closes them.
  if (!appender.Open()) return -1;
  return appender.Append(header, text);
}

bool SetReplyKilled(Program& program, const std::string& bbs_id, int index, bool killed) {
  if (index < 0) return false;
  std::ifstream ndx(RepliesFile(program, true), std::ios::binary);
  char record[kIndexRecordSize];
  // The record is found at index times the record size; a read past the end of the index fails and
  // returns false.
  ndx.seekg(static_cast<std::streamoff>(index) * kIndexRecordSize);
  if (!ndx.read(record, kIndexRecordSize)) return false;
  const std::uint32_t offset = LittleEndian32(record);

  std::fstream reply(ResolveFileName(ReplyFileName(bbs_id)), std::ios::in | std::ios::out | std::ios::binary);
  if (!reply) return false;
  reply.seekg(0, std::ios::end);
  std::streamoff size = reply.tellg();
  // The offset must name a header that lies wholly inside the file and is not block 0.
  if (offset < kBlock || static_cast<std::streamoff>(offset) + static_cast<std::streamoff>(kBlock) > size) {
    return false;
  }
  reply.seekp(static_cast<std::streamoff>(offset) + qwk::kActive);
  // The status byte at kActive becomes E2h when the reply is killed and E1h when it is active
  // again.
  reply.put(static_cast<char>(killed ? qwk::kKilledFlag : qwk::kActiveFlag));
  reply.flush();
  return static_cast<bool>(reply);
}
