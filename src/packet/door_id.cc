#include "packet/door_id.h"

#include <algorithm>

namespace {

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
  return upper;
}

// A value as the screen may show it: one line of printable bytes, short.
std::string ShownValue(std::string_view value) {
  std::string shown(value.substr(0, kMaxDoorIdValue));
  std::replace_if(
      shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; }, '?');
  return shown;
}

}  // namespace

DoorId ParseDoorId(std::string_view bytes) {
  DoorId door_id;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view line = bytes.substr(at, end - at);
    at = end + 1;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string key = UpperCase(Trimmed(line.substr(0, equals)));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    if (key == "DOOR") {
      door_id.door = ShownValue(value);
    } else if (key == "VERSION") {
      door_id.version = ShownValue(value);
    } else if (key == "CONTROLTYPE") {
      door_id.control_types.push_back(UpperCase(ShownValue(value)));
    }
  }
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
