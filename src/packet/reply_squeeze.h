// Squeezing killed replies out of the reply file before it is packed: a
// reply whose header carries the killed flag (E2h) goes with its text
// blocks; everything else stays byte for byte. Used by the reply packet
// builder; the pure form is what its benchmark and a fuzz target call.
//
// The walk follows the block counts from offset 128 to the end of the file,
// not the Replies conference's message count, so replies beyond what the
// reply index holds are never dropped. Where the walk cannot go on (a block
// count below 1, or a message cut short by the end of the file) the rest
// of the file is kept as it stands: a damaged reply file loses nothing.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "core/status.h"

struct SqueezedReplies {
  std::string bytes;  // the reply file without its killed replies
  int kept = 0;       // replies kept whole
  int killed = 0;     // killed replies taken out
  // Where each reply kept whole now starts: its header's offset before
  // the squeeze, and after it.
  std::map<std::uint32_t, std::uint32_t> moved;
};

SqueezedReplies SqueezeKilledReplies(std::string_view reply_file);

// Squeezes the reply file at `path` in place through a temporary file in
// the same directory and a rename, so an interruption at any point leaves
// either the old file or the new one whole. `result` receives the counts
// (and the bytes now in the file). Ok when the file now holds no killed
// reply (rewritten when one was); kMissing when the reply file cannot be
// read (nothing else is done); an I/O error when the new file could not be
// written (the old one is whole).
Status SqueezeReplyFile(const std::string& path, SqueezedReplies& result);
