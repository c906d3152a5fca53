// Recovery of reply files. A reply file found where a run ended early (in
// the work directory, or kept beside the reply packets) is scanned for the
// messages it holds, so that unsent replies are kept and brought back and
// nothing else is. And a reply file left torn by an interrupted save: a run killed
// while a message was being appended can leave its header, or part of its
// text, at the end of the file. Such a tail would be listed as a message
// and, worse, every message appended after it would start inside it, so
// the walk over the block counts would lose them. Called before the reply
// index is rebuilt (every packet opening) and by the reply file's appender
// when the reply file and REPLY.NDX are out of step.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"

// One message of a reply file: where its header starts, and its length
// (its block count times 128).
struct ReplySpan {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

// What the walk over a reply file's block counts finds.
struct ReplyFileContents {
  std::uint64_t whole_length = 0;  // as WholeReplyFileLength
  std::vector<ReplySpan> active;   // whole messages not marked killed
  int killed = 0;                  // whole messages marked killed
};

// Walks a reply file from block 1: whatever its bytes, the spans lie
// inside the file, one after another.
ReplyFileContents ScanReplyFile(std::string_view bytes);

// The length of the file's whole part: block 0 and every message whose
// blocks all lie in the file, as the walk over the block counts finds them.
// A walk that stops at a block count below 1 keeps what follows (it may
// be a damaged header the user still wants to see packed). A file shorter
// than block 0 is torn as a whole: 0. Only a message that runs past the
// end of the file goes, that is one the program was still writing when it
// was stopped and never reported saved.
std::uint64_t WholeReplyFileLength(std::string_view bytes);
// Cuts a torn last message off the reply file at `path`. Ok when the file
// was whole or has been cut; an I/O error when it could not be read or cut.
Status CutTornReplyTail(const std::string& path);
