#include "compose/replies_threads.h"

#include <cstdio>

#include "packet/indexes.h"
#include "packet/program.h"
#include "packet/qwk_header.h"
#include "packet/reply_file.h"
#include "packet/thread_builder.h"
#include "platform/dos_files.h"

RepliesThreads::RepliesThreads(Program& program, const std::string& bbs_id) : program_(program) {
  int slot = program.RepliesConference;
  int count = program.ConferenceTable[slot].message_count;
  path_ = ResolveFileName(ThreadFileName(program, slot));
  if (count == 0 || LoadThreadFile(path_, count, tables_)) {
    in_step_ = true;
  } else if (count <= kMaxMessages && FileExists(ReplyFileName(bbs_id)) && FileExists(IndexFileName(program, slot))) {
    status_ = BuildThreads(program, slot, bbs_id, tables_);
    in_step_ = status_.ok() && static_cast<int>(tables_.records.size()) == count;
  }
}

void RepliesThreads::Add(const MessageHeader& header, int index) {
  if (!in_step_ || index != static_cast<int>(tables_.records.size()) || index >= kMaxMessages) {
    in_step_ = false;
    return;
  }
  auto field = [&](int offset, int width) {
    return std::string(reinterpret_cast<const char*>(header.data()) + offset, static_cast<std::size_t>(width));
  };
  ThreadRecord record;
  record.to_group = static_cast<std::int16_t>(FindOrAddName(field(qwk::kTo, kThreadNameWidth), tables_.to_names));
  record.from_group = static_cast<std::int16_t>(FindOrAddName(field(qwk::kFrom, kThreadNameWidth), tables_.from_names));
  record.subject_group =
      static_cast<std::int16_t>(FindOrAddName(field(qwk::kSubject, kThreadNameWidth), tables_.subjects));
  record.message_index = static_cast<std::int16_t>(index);
  tables_.records.push_back(record);
  tables_.numbers.push_back(field(qwk::kNumber, kMessageNumberWidth));
}

void RepliesThreads::Write() {
  int count = program_.ConferenceTable[program_.RepliesConference].message_count;
  if (count < 1) return;
  if (!in_step_ || static_cast<int>(tables_.records.size()) != count) {
    std::remove(path_.c_str());
    return;
  }
  SortThreads(tables_.records, kOrderNumber);
  // Rewritten in place: a rename over the file would make the file system
  // write it out at once, which costs more than the whole append; a file
  // left half-written by an interrupted run fails its checks when loaded
  // and is built again from the reply file.
  std::string bytes = SerializeThreads(tables_);
  if (!OverwriteFileInPlace(path_, bytes).ok() && !WriteFileAtomically(path_, bytes).ok()) std::remove(path_.c_str());
}
