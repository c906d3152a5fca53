// Unsent replies: every reply the user saved survives a run that ends
// before its reply packet is built (a hang-up, a kill, a crash, a full or
// read-only disk), and comes back. Until a packet is left, replies live in
// the work directory's reply file, which the next start would empty; so
// before the work directory is emptied or anything is unpacked into it,
// each reply file there that holds a reply not yet stored in a packet is
// kept beside the reply packets as "<BBSID>.MSG.UNSENT" (numbered ".2",
// ".3" ... when that name holds other replies), and a reply packet a build
// left as "<BBSID>.$$$" is kept as "<BBSID>.REP.UNSENT" the same way; the
// user is told where. Opening that board's packet again (or quick entry
// for it) offers the kept replies back into Replies, so they travel with
// the next reply packet.
//
// "Stored" is known from a marker "<name>.PKD" beside each reply file: its
// length and checksum at the last moment its contents were all in a packet
// on disk (when the packet was opened, and when the reply packet was
// renamed into place). Called by the work directory's erasing, the program
// entry, the reply packet builder and quick entry.
#pragma once

#include <string>

class Program;

std::string UnsentRepliesName(const std::string& bbs_id);
std::string UnsentPacketName(const std::string& bbs_id);

// Notes a reply file of the work directory, as it is now, as stored.
void NoteRepliesStored(const std::string& reply_file_name);
// Packets are about to be unpacked into the work directory: until
// NoteAllRepliesStored, every file there came from a packet on disk (the
// user has written nothing yet), so none is taken for unsent replies, the
// more so as a mail packet may hold any file of that name.
void NoteUnpackingStarts();
// Every reply file ("*.MSG") of the work directory as stored; ends the
// time NoteUnpackingStarts began.
void NoteAllRepliesStored();

// Keeps the unsent reply files of the work directory (the current
// directory) and the stale "<BBSID>.$$$" packets of ReplyDir outside the
// work directory, tells the user, and removes the markers of reply files
// no longer there. False when a reply file could not be kept (the user has
// been told): nothing of the work directory may then be erased.
bool KeepUnsentReplies(Program& program);
// Removes the unpacking marker and the markers of reply files no longer in
// the work directory (after the reply files were erased). A stored reply
// file that stays keeps its marker.
void RemoveMarkersOfGoneFiles();

// The kept reply files of the board holding replies its reply file lacks
// are offered back (question 11); on Y those replies are appended to the
// reply file and the kept files removed. Kept files holding nothing new
// are removed without a question. The caller rebuilds the reply index.
void OfferUnsentReplies(Program& program, const std::string& bbs_id);
