#include "packet/message_scan.h"

#include <limits>

#include "packet/block_window.h"
#include "packet/qwk_header.h"

long ScanMessageFile(std::istream& file, const std::function<void(const ScannedHeader&)>& found) {
  long headers = 0;
  std::uint64_t position = kBlockSize;  // block 1 belongs to the door
  ScannedHeader header;
  BlockWindow window(file);
  while (position <= std::numeric_limits<std::uint32_t>::max() - kBlockSize) {
    if (!window.Read(position, header.bytes.data(), kBlockSize)) break;
    const long blocks = HeaderBlockCount(header.bytes.data());
    if (blocks < 1) break;
    header.offset = static_cast<std::uint32_t>(position);
    found(header);
    ++headers;
    // A count that reaches past 32-bit offsets ends the walk after this header.
    constexpr long kMostBlocks = static_cast<long>(std::numeric_limits<std::uint32_t>::max() / kBlockSize);
    if (blocks > kMostBlocks) break;
    position += static_cast<std::uint64_t>(blocks) * kBlockSize;
  }
  file.clear();
  return headers;
}
