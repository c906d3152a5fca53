// Fuzz target: the walk through MESSAGES.DAT that builds the indexes a
// board did not send. Every header reported lies whole inside the file,
// on a block boundary from the second block on, in rising order.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "packet/message_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::istringstream file(bytes);
  long reported = 0;
  std::uint64_t previous = 0;
  const long count = ScanMessageFile(file, [&](const ScannedHeader& header) {
    ++reported;
    if (header.offset < 128 || header.offset % 128 != 0) __builtin_trap();
    if (header.offset <= previous) __builtin_trap();
    if (std::uint64_t{header.offset} + 128 > size) __builtin_trap();
    if (std::memcmp(header.bytes.data(), bytes.data() + header.offset, 128) != 0) __builtin_trap();
    previous = header.offset;
  });
  if (count != reported) __builtin_trap();
  return 0;
}
