// The switches of a run that the configuration does not keep: set from the
// command line (and the sysop's name in a packet) and read by the steps
// they change.
#pragma once

#include <string>

struct RunOptions {
  // Erase the work directory's files at the end (switch e toggles it; a
  // work directory read as it is or kept for later turns it off).
  bool EraseWork = true;
  // Switch q: write a message straight away and leave.
  bool QuickEntry = false;
  // Switch P: read the work directory as it is instead of unpacking a
  // packet.
  bool UseWorkAsIs = false;
  // The user is the board's sysop: may set the From field, gets the
  // messages to SYSOP as personal ones.
  bool SysopMode = false;
  // Switch F: the tagline mark's 0xFE marks are written as '*'.
  bool PlainTaglineMark = false;
  // The mark in front of a tagline.
  std::string TaglineMark = " \xFE QP 1.38 \xFE";
};
