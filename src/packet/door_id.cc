/*
 * Reads a door's DOOR.ID into a DoorId, and answers which name it shows and which control types it
 * lists. ParseDoorId visits each trimmed line through ForEachLine, and only DOOR, VERSION and
 * CONTROLTYPE lines change the result.
 */
#include "packet/door_id.h"

#include <algorithm>

#include "packet/door_text.h"
#include "platform/dos_files.h"

DoorId ParseDoorId(std::string_view bytes) {
  DoorId door_id;
  ForEachLine(bytes, [&door_id](std::string_view line) {
    // The split is at the first "=", so "DOOR = a=b" gives the value "a=b".
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return;
    const std::string key = AsciiUpperCase(std::string(TrimmedLine(line.substr(0, equals))));
    const std::string_view value = TrimmedLine(line.substr(equals + 1));
    if (key == "DOOR") {
      door_id.door = PrintableValue(value, kMaxDoorIdValue);
    } else if (key == "VERSION") {
      door_id.version = PrintableValue(value, kMaxDoorIdValue);
    } else if (key == "CONTROLTYPE") {
      // Each CONTROLTYPE line appends, and duplicates stay. The value is upper-cased so
      // DoorIdAccepts can compare exactly.
      door_id.control_types.push_back(AsciiUpperCase(PrintableValue(value, kMaxDoorIdValue)));
    }
  });
  return door_id;
}

std::string DoorIdName(const DoorId& door_id) {
  if (door_id.door.empty()) return "";
  if (door_id.version.empty()) return door_id.door;
  return door_id.door + " " + door_id.version;
}

bool DoorIdAccepts(const DoorId& door_id, std::string_view control_type) {
  return std::find(door_id.control_types.begin(), door_id.control_types.end(), control_type) !=
         door_id.control_types.end();
}
