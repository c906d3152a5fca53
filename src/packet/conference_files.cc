/*
 * Finds, opens and reads the files behind one conference slot of a PacketSession. A slot equal to
 * RepliesConference is the special case throughout: its message file is named from bbs_id and
 * opened for writing as well, and its long values come from NotedReplyHeaders. Index bytes are
 * taken from held_indexes when the session holds them and from disk otherwise.
 */
#include "packet/conference_files.h"

#include <algorithm>

#include "packet/conference_record.h"
#include "packet/indexes.h"
#include "packet/packet_session.h"
#include "packet/reply_file.h"
#include "packet/reply_headers.h"
#include "platform/dos_files.h"

namespace {

// Low byte first: the bytes 01 02 00 00 give 0x0201, i.e. 513.
std::uint32_t LittleEndian32(const char* bytes) {
  auto byte = [bytes](int i) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])); };
  return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

}  // namespace

int ReaderMessageCount(const PacketSession& program, int slot) {
  if (slot < 0 || slot >= static_cast<int>(program.ConferenceTable.size())) return 0;
  // A negative count gives 0; one above kMaxMessages is cut to kMaxMessages.
  return std::clamp(static_cast<int>(program.ConferenceTable[slot].message_count), 0, kMaxMessages);
}

std::string MessageFilePath(const PacketSession& program, int slot, const std::string& bbs_id) {
  // Checked before any range test, so only an exact match with RepliesConference picks the reply
  // file.
  if (slot == program.RepliesConference) return ResolveFileName(ReplyFileName(bbs_id));
  return ResolveFileName("MESSAGES.DAT");
}

bool OpenMessageFile(const PacketSession& program, int slot, const std::string& bbs_id, std::fstream& file) {
  auto mode = std::ios::in | std::ios::binary;
  // With in and out together an fstream does not create a missing file, so a missing reply file
  // makes the open fail.
  if (slot == program.RepliesConference) mode |= std::ios::out;
  file.open(MessageFilePath(program, slot, bbs_id), mode);
  return file.is_open();
}

Status UnopenableMessageFile(const PacketSession& program, int slot, const std::string& bbs_id,
                             const char* messages_line_end) {
  const bool replies = slot == program.RepliesConference;
  const std::string name = replies ? ReplyFileName(bbs_id) : "MESSAGES.DAT";
  return Status::Missing(name).EndsAtOnce(
      ExitCode::kUnopenableFile, "Error openning the file " + name + "." + (replies ? "\r\n" : messages_line_end));
}

bool IndexExists(const PacketSession& session, const std::string& name) {
  return session.held_indexes.Find(name) != nullptr || FileExists(name);
}

IoResult ReadIndexFile(const PacketSession& session, const std::string& name, std::string& bytes) {
  if (const std::string* held = session.held_indexes.Find(name)) {
    bytes = *held;
    return IoResult();
  }
  return ReadWholeFile(ResolveFileName(name), bytes);
}

bool LoadIndexOffsets(const PacketSession& session, const std::string& name, int count,
                      std::vector<std::uint32_t>& offsets) {
  // Zeroed first so a failure returns all offsets as 0.
  offsets.assign(static_cast<std::size_t>(count), 0);
  const std::size_t size = static_cast<std::size_t>(count) * kIndexRecordSize;
  std::string records;
  if (!session.held_indexes.ReadStart(name, size, records)) return false;
  // Padding with zeros makes entries past a short index read as 0.
  records.resize(size, '\0');
  for (int i = 0; i < count; ++i) offsets[i] = LittleEndian32(records.data() + i * kIndexRecordSize);
  return true;
}

bool LoadFlags(const std::string& path, int count, std::vector<std::uint8_t>& flags) {
  flags.assign(static_cast<std::size_t>(count), 0);
  std::ifstream in(ResolveFileName(path), std::ios::binary);
  if (!in) return false;
  // A file shorter than `count` still returns true, its missing flags left 0.
  in.read(reinterpret_cast<char*>(flags.data()), static_cast<std::streamsize>(flags.size()));
  return true;
}

const PacketLongValues& SlotLongValues(const PacketSession& program, int slot, const std::string& bbs_id,
                                       PacketLongValues& noted) {
  if (slot != program.RepliesConference) return program.ExtendedHeaders;
  // Filled only for the Replies conference; the reference returned is to the caller's `noted`.
  noted = NotedReplyHeaders(bbs_id);
  return noted;
}
