// Fuzz target: the control file's bytes. Whatever a board's "CONTROL.DAT"
// holds, reading it stays within its bytes, names only conferences a
// header can carry and keeps at most the user information table's values.
#include <cstddef>
#include <cstdint>
#include <string>

#include "packet/conference_table.h"
#include "packet/control_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ControlFileContents contents = ParseControlFile(std::string(reinterpret_cast<const char*>(data), size));
  if (contents.board_line && contents.board_line->size() > 80) __builtin_trap();
  if (contents.user_line && contents.user_line->size() > 40) __builtin_trap();
  if (contents.highest_conference < 0 || contents.highest_conference > kHighestConferenceNumber) __builtin_trap();
  for (const ControlConference& conference : contents.conferences) {
    if (conference.number < 0 || conference.number > contents.highest_conference) __builtin_trap();
  }
  if (contents.user_info.size() > kUserInfoCount) __builtin_trap();
  for (const std::string& value : contents.user_info) {
    if (value.size() > 39) __builtin_trap();
  }
  return 0;
}
