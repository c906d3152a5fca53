// Copies of the user's own writing kept outside the work directory, which
// the end of the run or the next start empties: the reply file when the
// reply packet cannot be built or a run ended before it was, the text of a
// message that could not be saved or whose entry was given up. Called by
// the reply packet builder, the keeping of unsent replies and message
// entry.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"

class Program;

// Where a copy went, or why it could not be made.
struct KeptCopy {
  std::string path;  // empty when no copy was made
  Status status;
};

// The copy of a message's text that was not saved: "<BBSID>.TXT.UNSAVED".
std::string UnsavedTextName(const std::string& bbs_id);

// What a copy does with an earlier copy of the same name. Texts that were
// not saved may differ from one failure to the next, so an earlier text is
// kept in front of the new one unless the new one begins with it. Copies
// of replies never touch an earlier copy: each takes the first free name
// of "name", "name.2", "name.3" ..., unless one of those already holds
// exactly the same bytes, which is then the copy.
enum class EarlierCopy { kNumbered, kKeep };

// Copies the work directory's file `source` to `name` beside the reply
// packets (ReplyDir), else in the start directory. Returns where the copy
// went, or an empty text when it could be neither read nor written.
std::string KeepCopyOutsideWorkDir(const Program& program, const std::string& source, const std::string& name,
                                   EarlierCopy earlier = EarlierCopy::kNumbered);
// The same for bytes in hand, numbered; the copy is synced to disk. A
// failure names the last place tried and why it refused the copy.
KeptCopy KeepBytesOutsideWorkDir(const Program& program, std::string_view bytes, const std::string& name);
// The directories copies go to, in the order they are tried, each ending
// in "/" ("./" for an empty ReplyDir).
std::vector<std::string> KeptCopyDirs(const Program& program);
