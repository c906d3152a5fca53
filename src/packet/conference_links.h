// The links of every message of a conference, read for its reply tree:
// each message's header and the start of its text, read a window of the
// message file at a time (no read per message), with the packet's
// HEADERS.DAT values for it. Called by the thread builder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "packet/message_links.h"

struct PacketSession;

// The links of the messages at `offsets` (by message index) in the slot's
// message file; an offset past the file's end gives a message without
// links. A file that cannot be opened gives none at all.
std::vector<MessageLinks> ReadConferenceLinks(const PacketSession& session, int slot, const std::string& bbs_id,
                                              const std::vector<std::uint32_t>& offsets);
