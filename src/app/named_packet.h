// A packet named on the command line ("qprdr ~/Downloads/BOARD.QWK"): the
// checks that refuse what cannot be a packet, with a line for the user,
// and bringing the packet into the packet folder, where the reader opens,
// updates and answers every packet. The user's file is copied, never moved,
// changed or deleted. Called by the reader's main (the checks, before the
// terminal is taken) and by the program entry.
#pragma once

#include <string>

struct ConfigRecord;


// "" when `path` names a readable regular file whose name ends in ".QWK"
// (any case) and is made of letters, digits, '.', '_' and '-' only, not
// beginning with '-'; otherwise the line for the user ("qprdr: ...").
std::string NamedPacketProblem(const std::string& path);

// The result of bringing the packet into the packet folder.
struct BroughtPacket {
  std::string file_name;  // the packet's name in the packet folder
  // Where an older, different packet of the same name was kept ("" when
  // there was none); the user is told.
  std::string kept_older;
  std::string problem;  // "" on success, else the line for the user
};

// Copies the packet into config.PacketDir unless it is already
// there. A different packet of the same name there is first renamed to
// the first free "NAME.QWK.OLD", "NAME.QWK.OLD.2", ...
BroughtPacket BringNamedPacket(const ConfigRecord& config, const std::string& path);
