#include "packet/conference_links.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "packet/block_window.h"
#include "packet/conference_files.h"
#include "packet/packet_session.h"
#include "packet/qwk_header.h"

std::vector<MessageLinks> ReadConferenceLinks(const PacketSession& session, int slot, const std::string& bbs_id,
                                              const std::vector<std::uint32_t>& offsets) {
  std::vector<MessageLinks> links(offsets.size());
  std::ifstream file;
  // The pieces are read a window of the file at a time: the stream's own
  // buffer would only be copied through, and only the window stays in
  // memory however large the message file is.
  file.rdbuf()->pubsetbuf(nullptr, 0);
  file.open(MessageFilePath(session, slot, bbs_id), std::ios::binary);
  if (!file) return links;
  PacketLongValues noted;
  const PacketLongValues& long_values = SlotLongValues(session, slot, bbs_id, noted);
  BlockWindow window(file);
  std::array<std::uint8_t, kBlockSize + kLinkScanBytes> piece;
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    const std::size_t got = window.ReadUpTo(offsets[i], piece.data(), piece.size());
    if (got < static_cast<std::size_t>(kBlockSize)) continue;
    const std::uint8_t* header = piece.data();
    const std::size_t text_size =
        static_cast<std::size_t>(std::max(HeaderBlockCount(header) - 1, 0L)) * kBlockSize;
    const std::string_view text(reinterpret_cast<const char*>(piece.data()) + kBlockSize,
                                std::min({text_size, kLinkScanBytes, got - static_cast<std::size_t>(kBlockSize)}));
    const auto found = long_values.find(offsets[i]);
    links[i] = ParseMessageLinks(header, found == long_values.end() ? nullptr : &found->second, text);
  }
  return links;
}
