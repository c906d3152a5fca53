// The reply file (BbsId + ".MSG"): everything the user writes for a board,
// in the layout of the message file.
#pragma once

#include <string>

class Program;

std::string ReplyFileName(const std::string& bbs_id);
// Creates the reply file with its first block when it does not exist; ends
// the run with code 6 when it cannot be created.
void CreateReplyFile(Program& program, const std::string& bbs_id);
