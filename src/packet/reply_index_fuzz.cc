// Fuzz target: a reply file ("<BBSID>.MSG") as it may come back out of an
// old reply packet. The reply index is rebuilt from it and every reply the
// index names is read as the reader would read it; the index may name only
// headers that lie inside the file as the rebuild leaves it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "packet/conference_table.h"
#include "packet/indexes.h"
#include "packet/message_text.h"
#include "packet/program.h"
#include "platform/scripted_terminal.h"
#include "platform/system.h"
#include "testing/fuzz_scratch.h"

namespace {

// The reply index is built in the current directory, as in the work
// directory of a run.
const FuzzScratchDirectory& Scratch() {
  static const FuzzScratchDirectory scratch("qp-fuzz-reply");
  return scratch;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InFuzzScratchDirectory scratch(Scratch());
  const std::string reply(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream file("FUZZ.MSG", std::ios::binary | std::ios::trunc);
    file.write(reply.data(), static_cast<std::streamsize>(reply.size()));
  }

  System system;
  ScriptedTerminal terminal;
  Program program(system, terminal);
  AllocateConferenceTable(program);
  ReplyIndexBuild(program, "FUZZ");

  const std::string index = FuzzFileBytes(IndexFileName(program, program.RepliesConference));
  const int count = program.ConferenceTable[program.RepliesConference].message_count;
  if (count < 0 || count > kMaxMessages) __builtin_trap();
  if (index.size() != static_cast<std::size_t>(count) * kIndexRecordSize) __builtin_trap();
  // The rebuild cuts a last message that runs past the end of the file;
  // nothing else of the file may change, and the index is the walk over
  // what stays.
  const std::string kept = FuzzFileBytes("FUZZ.MSG");
  if (reply.compare(0, kept.size(), kept) != 0) __builtin_trap();
  std::istringstream walked(kept);
  if (ReplyIndexRecords(walked) != index) __builtin_trap();
  if (FuzzFileBytes(FlagFileName(program, program.RepliesConference)).size() != static_cast<std::size_t>(count)) {
    __builtin_trap();
  }

  std::istringstream file(reply);
  MessageHeader header{};
  for (int i = 0; i < count; ++i) {
    const std::uint32_t offset = FuzzLittleEndian32(index, static_cast<std::size_t>(i) * kIndexRecordSize);
    if (offset + std::uint64_t{kHeaderSize} > kept.size()) __builtin_trap();
    const int lines = ReadMessage(program, file, offset, header, {});
    if (lines < 0 || lines > kTextLineCount) __builtin_trap();
  }
  return 0;
}
