/*
 * Walks the offsets in order through one BlockWindow over the message file. For each message it
 * fills a blank-padded header and hands it to the optional callback. It then reads at most
 * kLinkScanBytes of the text that follows the header and passes the header, that text and the
 * HEADERS.DAT entry keyed by the same offset to ParseMessageLinks.
 */
#include "packet/conference_links.h"

#include <algorithm>
#include <array>

#include "packet/block_window.h"
#include "packet/qwk_header.h"

std::vector<MessageLinks> ReadConferenceLinks(
    std::istream& file, const PacketLongValues& long_values, const std::vector<std::uint32_t>& offsets,
    const std::function<void(std::size_t, const MessageHeader&)>& each_header) {
  std::vector<MessageLinks> links(offsets.size());
  BlockWindow window(file);
  MessageHeader header;
  std::array<std::uint8_t, kLinkScanBytes> text_start;
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    header.fill(' ');
    const std::size_t got = window.ReadUpTo(offsets[i], header.data(), header.size());
    if (each_header) each_header(i, header);
    // A short header leaves links[i] default-constructed, although the callback has already been
    // given it.
    if (got < header.size()) continue;
    // Only as much of the text as the message has, up to what is scanned.
    const std::size_t text_size =
        static_cast<std::size_t>(std::max(HeaderBlockCount(header.data()) - 1, 0L)) * kBlockSize;
    const std::size_t text_got = window.ReadUpTo(std::uint64_t{offsets[i]} + header.size(), text_start.data(),
                                                 std::min(text_size, text_start.size()));
    const std::string_view text(reinterpret_cast<const char*>(text_start.data()), text_got);
    const auto found = long_values.find(offsets[i]);
    links[i] = ParseMessageLinks(header.data(), found == long_values.end() ? nullptr : &found->second, text);
  }
  return links;
}
