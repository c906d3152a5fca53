#include "packet/conference_links.h"

#include <algorithm>

#include "packet/conference_files.h"
#include "packet/packet_session.h"
#include "packet/qwk_header.h"
#include "platform/mapped_file.h"

std::vector<MessageLinks> ReadConferenceLinks(const PacketSession& session, int slot, const std::string& bbs_id,
                                              const std::vector<std::uint32_t>& offsets) {
  std::vector<MessageLinks> links(offsets.size());
  MappedFile file;
  if (!file.Open(MessageFilePath(session, slot, bbs_id))) return links;
  const std::string_view bytes = file.bytes();
  PacketLongValues noted;
  const PacketLongValues& long_values = SlotLongValues(session, slot, bbs_id, noted);
  // A conference's messages mostly ascend through the file: what lies well
  // behind the walk is let go, so that a conference spread over a large
  // message file (Personal) never holds the whole file in memory.
  constexpr std::size_t kKeptBehind = 1024 * 1024;
  std::size_t let_go = 0;
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    const std::size_t offset = offsets[i];
    if (offset > let_go + 2 * kKeptBehind) {
      let_go = offset - kKeptBehind;
      file.LetGoBefore(let_go);
    }
    if (offset > bytes.size() || bytes.size() - offset < static_cast<std::size_t>(kBlockSize)) continue;
    const auto* header = reinterpret_cast<const std::uint8_t*>(bytes.data() + offset);
    const std::size_t text_size =
        static_cast<std::size_t>(std::max(HeaderBlockCount(header) - 1, 0L)) * kBlockSize;
    const std::string_view text = bytes.substr(offset + kBlockSize, std::min(text_size, kLinkScanBytes));
    const auto found = long_values.find(offsets[i]);
    links[i] = ParseMessageLinks(header, found == long_values.end() ? nullptr : &found->second, text);
  }
  return links;
}
