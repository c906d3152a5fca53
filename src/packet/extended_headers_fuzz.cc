// Fuzz target: the extended headers of today's boards. The input is read
// as HEADERS.DAT (from bytes and as a stream) and as the top of a message
// text with QWKE kludge lines; no value may run past its limit and the
// kludges may claim only bytes of the text.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "packet/extended_headers.h"

namespace {

void CheckValues(const ExtendedHeader& header) {
  if (header.to.size() > kMaxExtendedValue || header.from.size() > kMaxExtendedValue ||
      header.subject.size() > kMaxExtendedValue) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto headers = ParseHeadersDat(bytes);
  for (const auto& [offset, header] : headers) {
    CheckValues(header);
    ExtendedValueFits(header.subject, bytes.substr(0, 25));
  }
  // Read as a stream, the file gives what its bytes give; with a message
  // file's size, only offsets where a header can start.
  std::istringstream stream{std::string(bytes)};
  if (ReadHeadersDat(stream) != headers) __builtin_trap();
  HeadersDatLimits limits;
  limits.message_file_size = size;
  for (const auto& [offset, header] : ParseHeadersDat(bytes, limits)) {
    if (offset % 128 != 0 || offset < 128 || offset + 128 > size) __builtin_trap();
  }

  ExtendedHeader kludges;
  const std::size_t taken = ParseQwkeKludges(bytes, kludges);
  if (taken > size) __builtin_trap();
  if (taken == 0 && !(kludges == ExtendedHeader{})) __builtin_trap();
  CheckValues(kludges);
  // A value given always fits the header field it begins with.
  const std::string_view start = std::string_view(kludges.to).substr(0, 25);
  if (!ExtendedValueFits(kludges.to, start)) __builtin_trap();
  return 0;
}
