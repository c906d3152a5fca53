// One walk through a conference's messages for the thread builder: each
// message's header and the start of its text, read a window of the message
// file at a time (no read per message). The headers go to the caller on
// the way (for the thread groups); the links (for the reply tree) come from
// the header, the start of the text and the packet's HEADERS.DAT values.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <vector>

#include "packet/message_links.h"
#include "packet/message_text.h"

// The links of the messages at `offsets` (by message index) in `file`, a
// message file whose HEADERS.DAT values are `long_values`. Each header is
// handed to `each_header` with its message index, blank-filled where the
// file ends before it; a message whose header the file cuts short has no
// links.
std::vector<MessageLinks> ReadConferenceLinks(
    std::istream& file, const PacketLongValues& long_values, const std::vector<std::uint32_t>& offsets,
    const std::function<void(std::size_t, const MessageHeader&)>& each_header = {});
