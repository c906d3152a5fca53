// The thread tables of the Replies conference while message entry appends
// to it: loaded from REPLY.THD (or built from the reply file when that is
// missing), a record added for every message appended, and the file
// written back in message-number order when the entry ends, so the reader
// finds it in step with the conference. When the tables cannot be made to
// match the conference (a damaged file, more messages than the 400 a
// thread file describes) the file is removed instead and the reader builds
// it afresh. Used by message entry.
#pragma once

#include <string>

#include "core/status.h"
#include "packet/message_text.h"
#include "packet/thread_file.h"

class Program;

class RepliesThreads {
 public:
  RepliesThreads(Program& program, const std::string& bbs_id);
  // Not ok when the run has to end: the reply file is there but cannot be
  // opened to build the tables. Nothing may be added then.
  const Status& status() const { return status_; }
  // The message just appended at `index` of the Replies conference.
  void Add(const MessageHeader& header, int index);
  // Writes REPLY.THD (or removes it when the tables are out of step).
  void Write();

 private:
  Program& program_;
  std::string path_;
  ThreadTables tables_;
  bool in_step_ = false;
  Status status_;
};
