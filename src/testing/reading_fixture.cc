#include "testing/reading_fixture.h"

#include <filesystem>

#include "compose/reply_file.h"
#include "packet/conference_table.h"
#include "packet/control_file.h"
#include "packet/indexes.h"

ReadingWorkDir::ReadingWorkDir() {
  AllocateConferenceTable(rig_.program);
  std::filesystem::current_path(dir_.path());
  rig_.program.WorkDir = dir_.path().string();
  rig_.program.StartDir = dir_.path().string();
}

void ReadingWorkDir::OpenPacket(const qwkgen::PacketSpec& spec) {
  Program& program = rig_.program;
  qwkgen::WriteUnpacked(spec, dir_.path().string());
  ReadControlFile(program);
  ScanIndexes(program);
  IndexConversion conversion(program);
  conversion.Prepare();
  for (int conference = 0; conference < program.ConferenceLimit - 2; ++conference) {
    if (program.ConferenceTable[conference].message_count > 0) conversion.ConvertConference(conference);
  }
  conversion.ConvertPersonal([](int) {});
  CreateReplyFile(program, program.BbsId);
  ReplyIndexBuild(program, program.BbsId);
}

void ReadingWorkDir::WriteMessages(const std::string& blocks_after_first) {
  WriteFile(Path("MESSAGES.DAT"), std::string(128, ' ') + blocks_after_first);
}

void ReadingWorkDir::WriteIndex(int slot, const std::vector<std::uint32_t>& offsets) {
  Program& program = rig_.program;
  std::string index;
  for (std::uint32_t offset : offsets) index += qwkgen::ConvertedIndexRecord(offset, slot & 0xFF);
  WriteFile(Path(IndexFileName(program, slot)), index);
  program.ConferenceTable[slot].message_count = static_cast<std::int16_t>(offsets.size());
  if (program.ConferenceLimit < slot + 3 && slot < kPersonalSlot) program.ConferenceLimit = slot + 3;
}

std::string MessageWithBlockField(const qwkgen::Message& message, int conference, const std::string& block_field) {
  std::string text = qwkgen::TextBlocks(message.lines);
  std::string header = qwkgen::HeaderBytes(message, conference, 1, static_cast<int>(text.size() / 128) + 1);
  header.replace(116, 6, block_field.substr(0, 6));
  return header + text;
}
