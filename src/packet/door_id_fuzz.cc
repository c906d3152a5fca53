// Fuzz target: the door's DOOR.ID. Whatever the bytes, the values stay
// within their limit and hold no control characters, so the screen that
// shows the door's name gets one short printable line.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "packet/door_id.h"

namespace {

void CheckValue(std::string_view value) {
  if (value.size() > kMaxDoorIdValue) __builtin_trap();
  for (char c : value) {
    if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const DoorId door_id = ParseDoorId(std::string_view(reinterpret_cast<const char*>(data), size));
  CheckValue(door_id.door);
  CheckValue(door_id.version);
  for (const std::string& type : door_id.control_types) CheckValue(type);
  if (DoorIdName(door_id).size() > 2 * kMaxDoorIdValue + 1) __builtin_trap();
  return 0;
}
