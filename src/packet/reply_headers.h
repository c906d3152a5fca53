// The extended headers of the user's own messages for a board that reads
// HEADERS.DAT from the reply packet: the long To and Subject, the From, the
// Message-ID of the message answered (In-Reply-To) and the character set.
// Message entry notes them for each message it appends, in the sidecar
// file "<BBSID>.HDR" of the work directory, keyed by the message's header
// offset in the reply file (the same layout as HEADERS.DAT). The reply
// packet builder moves the keys to the offsets the squeeze left and packs
// them as the reply packet's HEADERS.DAT; the sidecar travels with the
// reply file (in the mail packet, and back from the old reply packet).
//
// Whether a board reads it is decided by the packet: one that carries a
// HEADERS.DAT of its own gets one back; any other packet's replies stay as
// they always were.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "packet/extended_headers.h"
#include "packet/reply_squeeze.h"

std::string ReplyHeadersFileName(const std::string& bbs_id);
// True when the mail packet in the work directory carries HEADERS.DAT.
bool PacketCarriesHeadersDat();
// True when the board reads the reply packet's HEADERS.DAT: its packet
// carries one, or its earlier replies (the sidecar) did.
bool BoardReadsReplyHeaders(const std::string& bbs_id);

// Notes the values of the message whose header starts at `offset` of the
// reply file. False when the sidecar could not be written (the message
// then travels with its header's fields only).
bool NoteReplyHeader(const std::string& bbs_id, std::uint32_t offset, const ExtendedHeader& values);

// The noted headers, read as the packet's own HEADERS.DAT is (bounded).
std::map<std::uint32_t, ExtendedHeader> NotedReplyHeaders(const std::string& bbs_id);

// The noted headers of the replies the squeeze kept, keyed by where they
// start now. A noted header whose To, From or Subject the reply's own
// header fields do not begin (a sidecar left from other replies) is
// dropped.
std::map<std::uint32_t, ExtendedHeader> SqueezedReplyHeaders(const std::map<std::uint32_t, ExtendedHeader>& noted,
                                                             const SqueezedReplies& squeezed);

// While it lives, "HEADERS.DAT" in the work directory holds the reply
// packet's headers for the archiver; the mail packet's own HEADERS.DAT is
// held aside under another name and put back when it goes (also when the
// run ends on the way).
class ReplyHeadersDatForPacking {
 public:
  explicit ReplyHeadersDatForPacking(const std::map<std::uint32_t, ExtendedHeader>& headers);
  ~ReplyHeadersDatForPacking();
  ReplyHeadersDatForPacking(const ReplyHeadersDatForPacking&) = delete;
  ReplyHeadersDatForPacking& operator=(const ReplyHeadersDatForPacking&) = delete;
  // False when the file could not be written (the packet then goes
  // without it).
  bool written() const { return written_; }

 private:
  std::string mail_packet_file_;  // the mail packet's HEADERS.DAT as named on disk, or ""
  bool written_ = false;
};

// Unpacking an old reply packet into the work directory: its HEADERS.DAT
// must not take the place of the mail packet's. Before: the mail packet's
// file is held aside; after: the reply packet's file becomes the sidecar
// and the mail packet's is put back.
void HoldMailPacketHeadersDat();
void TakeReplyPacketHeadersDat(const std::string& bbs_id);
