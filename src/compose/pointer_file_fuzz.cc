// Fuzz target: the pointer file a MarkMail packet carries (<BBSID>.PNT),
// as the reset command reads it and writes it back. The first two bytes
// (little-endian) choose the conference, the rest is the file. The pointer
// read from the stream is the one the bytes hold; the reset field is wide
// enough to show it whole; writing it back changes nothing in a file that
// holds it, and only grows a shorter file by zeros (a record the file cuts
// short reads as zero and is written whole); writing another value
// changes those four bytes alone.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "compose/conference_commands.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int conference = data[0] | data[1] << 8;
  const std::string file(reinterpret_cast<const char*>(data) + 2, size - 2);

  std::istringstream stream(file);
  const std::int32_t value = ReadPointer(stream, conference);
  if (value != PointerOf(file, conference)) __builtin_trap();
  const int width = PointerFieldWidth(value);
  if (static_cast<int>(std::to_string(value).size()) > width || width > 11) __builtin_trap();

  const std::size_t end = static_cast<std::size_t>(conference) * 4 + 4;
  std::string written = file;
  SetPointer(written, conference, value);
  if (end <= file.size() && written != file) __builtin_trap();
  if (end > file.size()) {
    // A short file grows to hold the record; a record cut short reads as
    // zero and is written back whole, so only the bytes before it stay.
    const std::size_t kept = std::min(file.size(), end - 4);
    if (written.size() != end || written.compare(0, kept, file, 0, kept) != 0) __builtin_trap();
    if (written.find_first_not_of('\0', kept) != std::string::npos) __builtin_trap();
  }

  std::string changed = written;
  SetPointer(changed, conference, ~value);
  if (changed.size() != written.size() || PointerOf(changed, conference) != ~value) __builtin_trap();
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (changed[i] != written[i] && (i + 4 < end || i >= end)) __builtin_trap();
  }
  return 0;
}
