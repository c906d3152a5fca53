/*
 * Removes killed replies from a reply file while keeping every other byte in place:
 * SqueezeKilledReplies walks the messages by their header block counts, and SqueezeReplyFile reads
 * the file, squeezes it and writes the result back. The pure walk returns the new bytes, the kept
 * and killed counts, and a map from each kept header's old offset to its new one.
 */
#include "packet/reply_squeeze.h"

#include "packet/qwk_header.h"
#include "platform/dos_files.h"

SqueezedReplies SqueezeKilledReplies(std::string_view reply_file) {
  SqueezedReplies result;
  result.bytes.reserve(reply_file.size());
  // Block 0 names the board and always stays (a shorter file stays whole).
  std::size_t at = std::min<std::size_t>(kBlockSize, reply_file.size());
  result.bytes.append(reply_file.substr(0, at));
  // Stops when less than one whole block remains; any tail shorter than a block is appended
  // unchanged after the loop.
  while (reply_file.size() - at >= kBlockSize) {
    const auto* header = reinterpret_cast<const std::uint8_t*>(reply_file.data() + at);
    const long blocks = HeaderBlockCount(header);
    const std::size_t left_blocks = (reply_file.size() - at) / kBlockSize;
    // A count below 1 or past the file's remaining blocks ends the walk, so everything from this
    // header on is copied as it stands.
    if (blocks < 1 || static_cast<unsigned long>(blocks) > left_blocks) break;
    const std::size_t length = static_cast<std::size_t>(blocks) * kBlockSize;
    if (header[qwk::kActive] == qwk::kKilledFlag) {
      ++result.killed;
    } else {
      ++result.kept;
      if (at <= 0xFFFFFFFFu && result.bytes.size() <= 0xFFFFFFFFu) {
        result.moved.emplace(static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(result.bytes.size()));
      }
      result.bytes.append(reply_file.substr(at, length));
    }
    at += length;
  }
  result.bytes.append(reply_file.substr(at));
  return result;
}

Status SqueezeReplyFile(const std::string& path, SqueezedReplies& result) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes).ok()) return Status::Missing(path);
  result = SqueezeKilledReplies(bytes);
  // With nothing killed, the file on disk is not touched.
  if (result.killed == 0) return Status::Ok();
  const IoResult written = WriteFileAtomically(path, result.bytes);
  // After a failed write, `result.bytes` goes back to the unchanged input, so it always matches
  // what the file holds.
  if (!written.ok()) result.bytes = std::move(bytes);
  return Status::FromIo(path, written);
}
