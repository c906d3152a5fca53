// Reading mail: the conference reading loop with its bookmark.
#pragma once

#include <string>

class Program;

void ReadConferences(Program& program, const std::string& bbs_id);
// The next slot with mail from start; with automatic false the conference
// list is shown with it highlighted and its choice returned.
int NextConferenceWithMail(Program& program, int start, bool automatic, const std::string& bbs_id);
