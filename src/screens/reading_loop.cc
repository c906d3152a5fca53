// The conference reading loop: opens the first conference with mail (or
// the bookmarked one) without asking, then offers the conference list with
// the next conference that has mail highlighted, until the user leaves the
// list. The slot opened last is kept in "BOOKMARK" (two bytes, little-
// endian; four for a packet numbering conferences from 2500 up) so the next
// opening of the packet starts there.
//
// A conference without messages takes the user to message entry for a new
// message there, again after every message saved, until he cancels.
#include "screens/reading_loop.h"

#include "compose/message_entry.h"
#include "packet/message_text.h"
#include "packet/program.h"
#include "packet/reply_file.h"
#include "platform/byte_order.h"
#include "platform/dos_files.h"
#include "reading/message_reader.h"
#include "screens/conference_list.h"
#include "ui/boxes.h"

namespace {

constexpr char kBookmarkFile[] = "BOOKMARK";

int MessageCountOf(const Program& program, int slot) { return ConferenceRecordOf(program, slot).message_count; }

// The two-byte bookmark names Personal and Replies by the slots the classic
// table gave them; a packet numbering a conference at or above that limit
// gets a four-byte bookmark holding the slot itself, so nothing is ambiguous.
constexpr int kClassicPersonalSlot = kClassicConferenceLimit;
constexpr int kClassicRepliesSlot = kClassicConferenceLimit + 1;

bool ClassicNumbering(const PacketSession& session) { return session.ConferenceLimit - 2 <= kClassicConferenceLimit; }

// The slot kept in BOOKMARK; Personal when there is none or it holds no
// byte at all (nothing read), and conference 0 when the file is damaged
// (a single byte, or a slot that cannot be).
int ReadBookmark(PacketSession& session) {
  std::string bytes;
  bool whole = false;  // only the first four bytes count, whatever the packet put there
  if (!ReadFileHead(ResolveFileName(kBookmarkFile), 4, bytes, whole) || bytes.empty()) return session.PersonalConference;
  if (bytes.size() < 2) return 0;
  if (bytes.size() >= 4) {
    const std::int64_t slot = LittleEndian32(bytes.data());
    return slot > kRepliesSlot ? 0 : static_cast<int>(slot);
  }
  const auto slot = static_cast<std::int16_t>(LittleEndian16(bytes.data()));
  if (slot == kClassicPersonalSlot) return session.PersonalConference;
  if (slot == kClassicRepliesSlot) return session.RepliesConference;
  return slot < 0 ? 0 : slot;
}

// The bookmark's bytes: two for packets numbered the classic way, four
// otherwise.
std::string BookmarkBytes(const Program& program, int slot) {
  std::string bytes;
  if (ClassicNumbering(program)) {
    if (slot == program.PersonalConference) slot = kClassicPersonalSlot;
    if (slot == program.RepliesConference) slot = kClassicRepliesSlot;
    AppendLittleEndian16(bytes, static_cast<std::uint16_t>(slot));
  } else {
    AppendLittleEndian32(bytes, static_cast<std::uint32_t>(slot));
  }
  return bytes;
}

void WriteBookmark(Program& program, int slot) {
  const std::string path = ResolveFileName(kBookmarkFile);
  if (const Status written = Status::FromIo(path, WriteFileAtomically(path, BookmarkBytes(program, slot)));
      !written.ok()) {
    ShowFileError(program, "Unable to save the bookmark", written);
  }
}

// New messages for a conference that has none to read: entry again and
// again while it saves.
Status WriteToEmptyConference(Program& program, int slot, const std::string& bbs_id) {
  MessageHeader header;
  header.fill(' ');
  SetReplyConference(header, slot);
  for (;;) {
    const EntryResult entry = EditMessage(program, kNewMessageKey, header, bbs_id);
    if (!entry.status.ok()) return entry.status;
    if (entry.saved != 1) return Status::Ok();
  }
}

}  // namespace

int NextConferenceWithMail(Program& program, int start, bool automatic, const std::string& bbs_id) {
  int limit = program.ConferenceLimit - 2;  // N: the highest conference number + 1
  int candidate = 0;
  if (start == program.PersonalConference && MessageCountOf(program, start) > 0) {
    candidate = start;
  } else {
    int slot = start < 0 || start >= limit ? 0 : start;
    while (slot < limit && MessageCountOf(program, slot) == 0) ++slot;
    candidate = MessageCountOf(program, slot) != 0 ? slot : 0;
  }
  if (automatic) return candidate;
  return ShowConferenceList(program, candidate, bbs_id);
}

Status ReadConferences(Program& program, const std::string& bbs_id) {
  bool automatic = true;
  program.CurrentConference = ReadBookmark(program);
  int bookmark = program.PersonalConference;
  for (;;) {
    program.CurrentConference = NextConferenceWithMail(program, program.CurrentConference, automatic, bbs_id);
    if (program.CurrentConference == -1) break;
    const Status read = MessageCountOf(program, program.CurrentConference) > 0
                            ? MessageReader(program, program.CurrentConference, bbs_id)
                            : WriteToEmptyConference(program, program.CurrentConference, bbs_id);
    if (!read.ok()) return read;
    bookmark = program.CurrentConference;
    program.CurrentConference = program.CurrentConference + 1;
    automatic = false;
  }
  WriteBookmark(program, bookmark);
  Console& console = program.console;
  console.SetWindow(1, 1, console.Width(), console.Height() - 1);
  console.Clear();
  return Status::Ok();
}
