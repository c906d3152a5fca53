#include "reading/reader_state.h"

#include <algorithm>

#include "compose/reply_file.h"
#include "compose/reply_headers.h"
#include "core/fatal_exit.h"
#include "packet/indexes.h"
#include "packet/program.h"
#include "platform/byte_order.h"
#include "platform/dos_files.h"
#include "ui/boxes.h"
#include "ui/sound.h"

void RefuseAtEnd(Screen& screen, std::string_view note) {
  ShowStatus(screen, note);
  if (screen.settings.SoundOn) PlaySound(screen, kSoundBuzz);
}

int ReaderMessageCount(const PacketSession& session, int slot) {
  if (slot < 0 || slot >= static_cast<int>(session.ConferenceTable.size())) return 0;
  return std::clamp(static_cast<int>(session.ConferenceTable[slot].message_count), 0, kMaxMessages);
}

std::string MessageFilePath(const PacketSession& session, int slot, const std::string& bbs_id) {
  if (slot == session.RepliesConference) return ResolveFileName(ReplyFileName(bbs_id));
  return ResolveFileName("MESSAGES.DAT");
}

bool OpenMessageFile(const Program& program, int slot, const std::string& bbs_id, std::fstream& file) {
  auto mode = std::ios::in | std::ios::binary;
  if (slot == program.RepliesConference) mode |= std::ios::out;
  file.open(MessageFilePath(program, slot, bbs_id), mode);
  return file.is_open();
}

void LoadOwnLongValues(const PacketSession& session, ReaderState& state) {
  state.own_long_values.clear();
  if (state.slot == session.RepliesConference) state.own_long_values = NotedReplyHeaders(state.bbs_id);
}

const PacketLongValues& LongValuesInView(const PacketSession& session, const ReaderState& state) {
  return state.slot == session.RepliesConference ? state.own_long_values : session.ExtendedHeaders;
}

void EndForUnopenableMessageFile(Program& program, int slot, const std::string& bbs_id,
                                 const char* messages_line_end) {
  const bool replies = slot == program.RepliesConference;
  const std::string name = replies ? ReplyFileName(bbs_id) : "MESSAGES.DAT";
  EndAtOnce(program, 1, "Error openning the file " + name + "." + (replies ? "\r\n" : messages_line_end));
}

bool LoadIndexOffsets(const std::string& path, int count, std::vector<std::uint32_t>& offsets) {
  offsets.assign(static_cast<std::size_t>(count), 0);
  std::ifstream in(ResolveFileName(path), std::ios::binary);
  if (!in) return false;
  std::string records(static_cast<std::size_t>(count) * kIndexRecordSize, '\0');
  in.read(records.data(), static_cast<std::streamsize>(records.size()));
  for (int i = 0; i < count; ++i) offsets[i] = LittleEndian32(records.data() + i * kIndexRecordSize);
  return true;
}

bool LoadFlags(const std::string& path, int count, std::vector<std::uint8_t>& flags) {
  flags.assign(static_cast<std::size_t>(count), 0);
  std::ifstream in(ResolveFileName(path), std::ios::binary);
  if (!in) return false;
  in.read(reinterpret_cast<char*>(flags.data()), static_cast<std::streamsize>(flags.size()));
  return true;
}
