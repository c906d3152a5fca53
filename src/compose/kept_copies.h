// Copies of the user's own writing kept outside the work directory, which
// the end of the run or the next start empties: the reply file when the
// reply packet cannot be built, the text of a message that could not be
// saved. Called by the reply packet builder and message entry.
#pragma once

#include <string>

class Program;

// The copy of a message's text that could not be saved: "<BBSID>.TXT.UNSAVED".
std::string UnsavedTextName(const std::string& bbs_id);

// What a copy does with an earlier copy of the same name: the reply file
// holds every reply, so its copy replaces the last; texts that could not
// be saved may differ from one failure to the next, so an earlier text is
// kept in front of the new one unless the new one begins with it.
enum class EarlierCopy { kReplace, kKeep };

// Copies the work directory's file `source` to `name` beside the reply
// packets (ReplyDir), else in the start directory. Returns where the copy
// went, or an empty text when it could be neither read nor written.
std::string KeepCopyOutsideWorkDir(const Program& program, const std::string& source, const std::string& name,
                                   EarlierCopy earlier = EarlierCopy::kReplace);
