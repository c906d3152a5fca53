/*
 * Walks a reply file in 128-byte blocks from block 1, using each message header's block count to
 * step to the next message. Whole messages become active spans or add to a killed count, and the
 * walk stops at a message that runs past the end. CutTornReplyTail reads the file, compares that
 * whole length with its size and truncates only when they differ.
 */
#include "packet/reply_recovery.h"

#include <fcntl.h>
#include <unistd.h>

#include "packet/qwk_header.h"
#include "platform/dos_files.h"
#include "platform/file_writes.h"

ReplyFileContents ScanReplyFile(std::string_view bytes) {
  ReplyFileContents contents;
  if (bytes.size() < kBlockSize) return contents;  // even block 0 is torn; it is written anew
  std::uint64_t at = kBlockSize;
  while (bytes.size() - at >= kBlockSize) {
    const auto* header = reinterpret_cast<const std::uint8_t*>(bytes.data() + at);
    const long blocks = HeaderBlockCount(header);
    if (blocks < 1) {
      // A block count below 1 makes the whole length the file size, so nothing after the
      // unreadable header is cut.
      at = bytes.size();
      break;
    }
    const std::uint64_t length = static_cast<std::uint64_t>(blocks) * kBlockSize;
    if (length > bytes.size() - at) break;  // the last message ends past the file
    if (header[qwk::kActive] == qwk::kKilledFlag) {
      ++contents.killed;
    } else {
      contents.active.push_back(ReplySpan{at, length});
    }
    at += length;
  }
  contents.whole_length = at;  // a header cut short goes too
  return contents;
}

std::uint64_t WholeReplyFileLength(std::string_view bytes) { return ScanReplyFile(bytes).whole_length; }

Status CutTornReplyTail(const std::string& path) {
  std::string bytes;
  if (const IoResult read = ReadWholeFile(path, bytes); !read.ok()) return Status::FromIo(path, read);
  const std::uint64_t whole = WholeReplyFileLength(bytes);
  if (whole == bytes.size()) return Status::Ok();
  const OpenedFile file = OpenForWriting(path, O_WRONLY | O_NOFOLLOW);
  if (!file.result.ok()) return Status::FromIo(path, file.result);
  const IoResult cut = TruncateTo(file.fd, path, whole);
  const IoResult closed = CloseFile(file.fd);
  // A truncation error is reported in place of a close error.
  return Status::FromIo(path, cut.ok() ? closed : cut);
}
