// The end of a packet: the reply packet "<BBSID>.REP" in ReplyDir built
// from the reply file (killed replies squeezed out first) and the
// conference pointer file, with the mail packet's own archiver family; then
// the mail packet brought up to date: a changed MESSAGES.DAT, the read
// flags, indexes and BOOKMARK when the user keeps his place, and the reply
// files when wanted. Called by the packet loop after every packet and by
// quick entry (with an empty packet name).
//
// The reply packet is the user's only copy of what he wrote, so it is
// built under a temporary name ("<BBSID>.$$$") and renamed over the old one
// only once the archiver has succeeded; the old one is copied to
// "<BBSID>.REP.BAK" before it is replaced or withdrawn (never replaced
// without a whole backup). An archiver that is missing, fails or is killed,
// and a squeeze, backup or rename the file system refuses (a full disk, a
// read-only directory), leave the old reply packet and the reply file as
// they were: the user is told, a copy of the reply file is kept outside
// the work directory ("<BBSID>.MSG.UNSENT" in ReplyDir, else in the start
// directory), and the run ends with the archiver's code, which keeps the
// work directory. When every reply was killed, the old reply packet is
// withdrawn (moved to the backup name), so no killed reply travels.
#pragma once

#include <string>

#include "core/status.h"

class Program;
struct ConfigRecord;

// `built` gets what the user is told of the reply packet built ("Reply
// packet <path>: 3 replies"), or "" when none was built. Returns the status
// that ends the run when a step failed (its message already shown).
Status BuildReplyPacket(Program& program, const std::string& packet_name, const std::string& bbs_id,
                        std::string& built);

// The names beside the reply packet, in the configuration's ReplyDir.
std::string ReplyPacketPath(const ConfigRecord& config, const std::string& bbs_id);
std::string ReplyPacketBackupPath(const ConfigRecord& config, const std::string& bbs_id);
