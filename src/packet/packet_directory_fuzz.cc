// Fuzz target: a whole packet directory from one input. The input holds
// the board's index for conference 1, PERSONAL.NDX, the flag file 001.RD
// and MESSAGES.DAT, each after a length (two bytes little-endian, one for
// the flag file; 0 leaves the file out); what follows the last length is
// MESSAGES.DAT. They are written beside a fixed CONTROL.DAT listing
// conferences 0 and 1, and opened as the packet loop opens a packet: the
// control file, the index scan (with the walk that builds missing
// indexes), the conversion the count screen drives, then the thread build
// of every conference holding messages. Every converted index may name
// only headers inside the message file.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "packet/conference_files.h"
#include "packet/conference_table.h"
#include "packet/control_file.h"
#include "packet/indexes.h"
#include "packet/program.h"
#include "packet/thread_builder.h"
#include "platform/scripted_terminal.h"
#include "platform/system.h"
#include "testing/fuzz_scratch.h"

namespace {

constexpr std::string_view kControlFile =
    "FUZZ BBS\r\nTown\r\n555-0100\r\nSYSOP NAME, Sysop\r\n0,FUZZ\r\n12-13-2026,06:00:00\r\n"
    "TEST USER\r\n\r\n0\r\n0\r\n1\r\n0\r\nMAIN\r\n1\r\nGENERAL\r\n";

const FuzzScratchDirectory& Scratch() {
  static const FuzzScratchDirectory scratch("qp-fuzz-packet");
  return scratch;
}

void WriteFile(const std::string& name, std::string_view bytes) {
  std::ofstream file(name, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The next part of the input after its length of `width` bytes; the
// input's end cuts it short.
std::string_view TakePart(std::string_view& input, int width) {
  std::size_t length = 0;
  for (int i = 0; i < width && !input.empty(); ++i) {
    length |= static_cast<std::size_t>(static_cast<std::uint8_t>(input.front())) << (8 * i);
    input.remove_prefix(1);
  }
  const std::string_view part = input.substr(0, length);
  input.remove_prefix(part.size());
  return part;
}

void WritePart(const std::string& name, std::string_view part) {
  if (!part.empty()) WriteFile(name, part);
}

// Every record of a converted index (wherever the reader keeps it) names a
// header inside the message file.
void CheckConvertedIndex(const Program& program, int slot, std::uint64_t message_file_size) {
  std::string index;
  ReadIndexFile(program, IndexFileName(program, slot), index);
  const int count = program.ConferenceTable[slot].message_count;
  if (count < 0 || count > kMaxMessages) __builtin_trap();
  if (index.size() < static_cast<std::size_t>(count) * kIndexRecordSize) __builtin_trap();
  for (int i = 0; i < count; ++i) {
    const std::uint32_t offset = FuzzLittleEndian32(index, static_cast<std::size_t>(i) * kIndexRecordSize);
    if (offset < 128 || offset % 128 != 0 || offset + std::uint64_t{128} > message_file_size) {
      __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzScratchDirectory& scratch = Scratch();
  scratch.Empty();
  InFuzzScratchDirectory in_scratch(scratch);

  std::string_view input(reinterpret_cast<const char*>(data), size);
  WritePart("001.NDX", TakePart(input, 2));
  WritePart("PERSONAL.NDX", TakePart(input, 2));
  WritePart("001.RD", TakePart(input, 1));
  WriteFile("MESSAGES.DAT", input);
  WriteFile("CONTROL.DAT", kControlFile);

  System system;
  ScriptedTerminal terminal;
  Program program(system, terminal);
  ReadControlFile(program);
  ScanIndexes(program);
  const bool converted = program.config.ShowCounts != 0;
  if (converted) {
    IndexConversion conversion(program);
    conversion.Prepare();
    for (const int n : ConferenceRows(program)) {
      if (program.ConferenceTable[n].message_count > 0) conversion.ConvertConference(n);
    }
    conversion.ConvertPersonal({});
  }

  for (const int slot : {0, 1, program.PersonalConference}) {
    if (converted) CheckConvertedIndex(program, slot, input.size());
    ThreadTables tables;
    if (program.ConferenceTable[slot].message_count > 0) BuildThreads(program, slot, program.BbsId, tables);
  }
  return 0;
}
