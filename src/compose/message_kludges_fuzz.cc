// Fuzz target: the look at a message file's first messages for QWKE
// kludge lines (whether the board reads them in replies). The input is the
// head of a message file; the walk must end, whatever the block counts
// say, and never read past the bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "compose/long_headers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MessagesCarryKludges(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
