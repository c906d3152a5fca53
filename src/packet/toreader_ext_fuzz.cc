// TOREADER.EXT on any bytes: whatever they hold, the lists stay bounded.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "packet/toreader_ext.h"

// Traps when a list passes its cap or a twit is longer than the line limit, then runs both queries
// on every entry so the fuzzer reaches them as well.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ToReaderExt board = ParseToReaderExt(std::string_view(reinterpret_cast<const char*>(data), size));
  if (board.twits.size() > kMaxToReaderEntries || board.keywords.size() > kMaxToReaderEntries ||
      board.area_flags.size() > kMaxToReaderEntries) {
    __builtin_trap();
  }
  for (const auto& twit : board.twits) {
    if (twit.size() > kToReaderLineLimit) __builtin_trap();
    IsTwit(board, twit);
  }
  for (const auto& [conference, flags] : board.area_flags) IsReadOnlyArea(board, conference);
  return 0;
}
