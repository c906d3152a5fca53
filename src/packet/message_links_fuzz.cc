// The link parser on any bytes: the first 128 are the header, the first
// line of the rest (up to a line feed) a References value, the remainder
// the text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "packet/message_links.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 128) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data) + 128, size - 128);
  const std::size_t line_end = rest.find('\n');
  ExtendedHeader headers_dat;
  headers_dat.references = std::string(rest.substr(0, line_end));
  const std::string_view text = line_end == std::string_view::npos ? std::string_view() : rest.substr(line_end + 1);
  const MessageLinks links = ParseMessageLinks(data, &headers_dat, text);
  if (links.parents.size() > kMaxParentIds || links.id.size() > kMaxMessageId) __builtin_trap();
  for (const auto& id : links.parents) {
    if (id.empty() || id.size() > kMaxMessageId) __builtin_trap();
  }
  return 0;
}
