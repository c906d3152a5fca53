// Fuzz target: the reply packet's HEADERS.DAT, written and read back. The
// input is read as a HEADERS.DAT; what was read is written as a reply
// packet would carry it and read again. The written file must read back
// with the same sections, and writing what it gave must give the same
// bytes (the writer's output is its own fixed point), whatever the values
// held: no value may break a line or a section heading.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "packet/extended_headers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto read = ParseHeadersDat(bytes);
  const std::string written = HeadersDatText(read);
  const auto again = ParseHeadersDat(written);
  if (again.size() != read.size()) __builtin_trap();
  for (auto first = read.begin(), second = again.begin(); first != read.end(); ++first, ++second) {
    if (first->first != second->first) __builtin_trap();
    const ExtendedHeader& value = second->second;
    for (const std::string* text : {&value.to, &value.from, &value.subject, &value.message_id, &value.in_reply_to}) {
      if (text->size() > kMaxExtendedValue || text->find_first_of("\r\n") != std::string::npos) __builtin_trap();
    }
    if (value.utf8 != first->second.utf8) __builtin_trap();
  }
  if (HeadersDatText(again) != written) __builtin_trap();
  return 0;
}
