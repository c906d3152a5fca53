// Saving marked messages: every message marked in the open packet (the
// conferences in order, then Personal, then Replies) is appended to one
// text file the user names in the " Save Message " window, through the
// one plain-text rendering of a message, and each mark becomes the "saved"
// flag in the read-flag file. Called by the packet loop (main menu "Save
// marked mail" and the question at the end of a packet) and by the
// conference list's S key.
//
// A file that cannot be opened or written does not end the run: the user
// is told which one, the flags already turned stay turned, the marks not
// yet saved stay marked (MarkedCount too), and the caller carries on.
#pragma once

#include <string>

class Program;
struct PacketSession;

void SaveMarked(Program& program, const std::string& bbs_id);

// The messages still marked in the open packet's read-flag files (every
// conference with messages, Personal and Replies): a message marked and
// unmarked again is not counted, however often it was shown between.
int CountMarkedMessages(const PacketSession& session);
