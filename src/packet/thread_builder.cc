#include "packet/thread_builder.h"

#include <fstream>

#include "packet/conference_files.h"
#include "packet/conference_links.h"
#include "packet/indexes.h"
#include "packet/program.h"
#include "packet/qwk_header.h"
#include "platform/file_writes.h"
#include "ui/boxes.h"

Status BuildThreads(Program& program, int slot, const std::string& bbs_id, ThreadTables& tables) {
  ShowStatus(program, "Reading thread");
  std::fstream file;
  // The messages are read a window of the file at a time (BlockWindow): the
  // stream's own buffer would only be copied through.
  file.rdbuf()->pubsetbuf(nullptr, 0);
  if (!OpenMessageFile(program, slot, bbs_id, file)) return UnopenableMessageFile(program, slot, bbs_id, "\n");

  int count = ReaderMessageCount(program, slot);
  std::vector<std::uint32_t> offsets;
  LoadIndexOffsets(program, IndexFileName(program, slot), count, offsets);

  tables = ThreadTables{};
  // Thousands of messages in a conference: the groups are found through a
  // table keyed by the folded name instead of a walk through every list.
  GroupIndex to_groups(tables.to_names), from_groups(tables.from_names), subject_groups(tables.subjects);
  tables.records.reserve(static_cast<std::size_t>(count));
  tables.numbers.reserve(static_cast<std::size_t>(count));
  // One walk gives each header (blank-filled where the file ends first)
  // and each message's links.
  PacketLongValues noted;
  const PacketLongValues& long_values = SlotLongValues(program, slot, bbs_id, noted);
  auto add_record = [&](std::size_t i, const MessageHeader& header) {
    auto field = [&header](int offset, int width) {
      return std::string_view(reinterpret_cast<const char*>(header.data()) + offset, static_cast<std::size_t>(width));
    };
    ThreadRecord record;
    record.to_group = static_cast<std::int16_t>(to_groups.FindOrAdd(field(qwk::kTo, kThreadNameWidth)));
    record.from_group = static_cast<std::int16_t>(from_groups.FindOrAdd(field(qwk::kFrom, kThreadNameWidth)));
    record.subject_group = static_cast<std::int16_t>(subject_groups.FindOrAdd(field(qwk::kSubject, kThreadNameWidth)));
    record.message_index = static_cast<std::int16_t>(i);
    tables.records.push_back(record);
    tables.numbers.emplace_back(field(qwk::kNumber, kMessageNumberWidth));
  };
  AttachReplyTree(tables, BuildReplyTree(ReadConferenceLinks(file, long_values, offsets, add_record)));
  SortThreads(tables.records, slot == program.RepliesConference ? kOrderNumber : kOrderSubject);

  // The file is a scratch copy for this reader run (deleted when the reader
  // ends), so it is written in place rather than atomically.
  WriteWholeFile(ThreadFileName(program, slot), SerializeThreads(tables));
  return Status::Ok();
}
