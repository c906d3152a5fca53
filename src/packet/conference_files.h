// The files of one conference as the reader, the search and the thread
// builder open them: its message count, its message file (the reply file
// for the Replies conference, MESSAGES.DAT for the others), its converted
// index and read flags, and the long header values that go with the
// message file. Plain file steps: nothing is drawn, and a failure is
// returned to the caller.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "core/status.h"
#include "platform/io_result.h"
#include "packet/message_text.h"

struct PacketSession;

// The number of messages a reader works with: the slot's count, cut to the
// 400 the tables hold (0 for a slot that has none or does not exist).
int ReaderMessageCount(const PacketSession& session, int slot);

// The message file of a slot: the reply file for the Replies conference,
// otherwise MESSAGES.DAT (in whatever case the packet has it).
std::string MessageFilePath(const PacketSession& session, int slot, const std::string& bbs_id);

// Opens the slot's message file (the reply file for reading and writing);
// false when it cannot be opened.
bool OpenMessageFile(const PacketSession& session, int slot, const std::string& bbs_id, std::fstream& file);

// What the reader does when that fails: the message "Error openning the
// file %s." at the cursor, ended by "\r\n" for the reply file and by
// `messages_line_end` for MESSAGES.DAT, and the run ends at once (status 1).
Status UnopenableMessageFile(const PacketSession& session, int slot, const std::string& bbs_id,
                             const char* messages_line_end);

// A conference's index, wherever the work directory keeps it (held in
// memory since the unpacking, or on disk): whether it exists, and its
// bytes.
bool IndexExists(const PacketSession& session, const std::string& name);
IoResult ReadIndexFile(const PacketSession& session, const std::string& name, std::string& bytes);

// Reads `count` converted index entries of the index `name`: their offsets
// (entries the index does not hold read as 0). False, with all offsets 0,
// when it cannot be opened.
bool LoadIndexOffsets(const PacketSession& session, const std::string& name, int count,
                      std::vector<std::uint32_t>& offsets);

// Reads `count` flag bytes (bytes the file does not hold read as 0). False,
// with all flags 0, when the file cannot be opened.
bool LoadFlags(const std::string& path, int count, std::vector<std::uint8_t>& flags);

// The long values of a slot's message file: the packet's HEADERS.DAT, or
// for the Replies conference those noted for the user's replies (read into
// `noted`, which must outlive the result).
const PacketLongValues& SlotLongValues(const PacketSession& session, int slot, const std::string& bbs_id,
                                       PacketLongValues& noted);
