// "DOOR.ID", the door's note about itself that many packets carry: lines
// "KEY = value" naming the door ("DOOR"), its version ("VERSION") and the
// control messages it understands ("CONTROLTYPE", one per line). A plain
// reader of outside input, from bytes to values: the message count screen
// shows the door it names, message entry asks whether the door takes long
// header values; a fuzz target calls it directly.
//
// What it makes of damaged input: lines without "=" and unknown keys are
// ignored, keys are matched without regard to letter case, a value is cut
// to kMaxDoorIdValue characters and its control characters become "?", and
// a later DOOR or VERSION line replaces an earlier one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kMaxDoorIdValue = 60;

struct DoorId {
  std::string door;                        // empty when not given
  std::string version;                     // empty when not given
  std::vector<std::string> control_types;  // in upper case, as listed
};

DoorId ParseDoorId(std::string_view bytes);

// The door and its version as the user reads them ("Synchronet 3.21a");
// empty when the file names no door.
std::string DoorIdName(const DoorId& door_id);

// True when the door lists the control type (given in upper case).
bool DoorIdAccepts(const DoorId& door_id, std::string_view control_type);
