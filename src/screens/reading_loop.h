// Reading mail: the conference reading loop with its bookmark.
#pragma once

#include <string>

#include "core/status.h"

class Program;

// Returns the status that ends the run when the reader or message entry
// ended it; the bookmark is not written then.
Status ReadConferences(Program& program, const std::string& bbs_id);
// The next slot with mail from start; with automatic false the conference
// list is shown with it highlighted and its choice returned.
int NextConferenceWithMail(Program& program, int start, bool automatic, const std::string& bbs_id);
