#include "reading/reader_state.h"

#include <algorithm>

#include "compose/reply_file.h"
#include "compose/reply_headers.h"
#include "app/fatal_exit.h"
#include "core/program.h"
#include "packet/indexes.h"
#include "platform/dos_files.h"
#include "ui/boxes.h"
#include "ui/sound.h"

namespace {

std::uint32_t LittleEndian32(const char* bytes) {
  auto byte = [bytes](int i) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])); };
  return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

}  // namespace

void RefuseAtEnd(Program& program, std::string_view note) {
  ShowStatus(program, note);
  if (program.config.SoundOn) PlaySound(program, kSoundBuzz);
}

int ReaderMessageCount(const Program& program, int slot) {
  if (slot < 0 || slot >= static_cast<int>(program.ConferenceTable.size())) return 0;
  return std::clamp(static_cast<int>(program.ConferenceTable[slot].message_count), 0, kMaxMessages);
}

std::string MessageFilePath(const Program& program, int slot, const std::string& bbs_id) {
  if (slot == program.RepliesConference) return ResolveFileName(ReplyFileName(bbs_id));
  return ResolveFileName("MESSAGES.DAT");
}

bool OpenMessageFile(const Program& program, int slot, const std::string& bbs_id, std::fstream& file) {
  auto mode = std::ios::in | std::ios::binary;
  if (slot == program.RepliesConference) mode |= std::ios::out;
  file.open(MessageFilePath(program, slot, bbs_id), mode);
  return file.is_open();
}

void LoadOwnLongValues(const Program& program, ReaderState& state) {
  state.own_long_values.clear();
  if (state.slot == program.RepliesConference) state.own_long_values = NotedReplyHeaders(state.bbs_id);
}

const PacketLongValues& LongValuesInView(const Program& program, const ReaderState& state) {
  return state.slot == program.RepliesConference ? state.own_long_values : program.ExtendedHeaders;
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
