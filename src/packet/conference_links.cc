#include "packet/conference_links.h"

#include <algorithm>
#include <cstring>

#include "packet/block_window.h"
#include "packet/qwk_header.h"

std::vector<MessageLinks> ReadConferenceLinks(
    std::istream& file, const PacketLongValues& long_values, const std::vector<std::uint32_t>& offsets,
    const std::function<void(std::size_t, const MessageHeader&)>& each_header) {
  std::vector<MessageLinks> links(offsets.size());
  BlockWindow window(file);
  std::array<std::uint8_t, kBlockSize + kLinkScanBytes> piece;
  MessageHeader header;
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    const std::size_t got = window.ReadUpTo(offsets[i], piece.data(), piece.size());
    header.fill(' ');
    std::memcpy(header.data(), piece.data(), std::min(got, header.size()));
    if (each_header) each_header(i, header);
    if (got < header.size()) continue;
    const std::size_t text_size =
        static_cast<std::size_t>(std::max(HeaderBlockCount(header.data()) - 1, 0L)) * kBlockSize;
    const std::string_view text(reinterpret_cast<const char*>(piece.data()) + kBlockSize,
                                std::min({text_size, kLinkScanBytes, got - header.size()}));
    const auto found = long_values.find(offsets[i]);
    links[i] = ParseMessageLinks(header.data(), found == long_values.end() ? nullptr : &found->second, text);
  }
  return links;
}
