// Fuzz target: a reply file ("<BBSID>.MSG") as it may come back out of an
// old reply packet. The reply index is rebuilt from it and every reply the
// index names is read as the reader would read it; the index may name only
// headers that lie inside the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/program.h"
#include "packet/conference_table.h"
#include "packet/indexes.h"
#include "platform/scripted_terminal.h"
#include "platform/system.h"
#include "reading/message_text.h"

namespace {

// The reply index is built in the current directory, as in the work
// directory of a run. One private directory serves the whole fuzzing run;
// it is current only while an input is handled (libFuzzer reads its corpus
// by relative paths in between) and removed at the end.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    char pattern[] = "/tmp/qp-fuzz-reply-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    path_ = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Makes the scratch directory current for its lifetime.
class InScratchDirectory {
 public:
  InScratchDirectory() : previous_(std::filesystem::current_path()) {
    static ScratchDirectory scratch;
    std::filesystem::current_path(scratch.path());
  }
  ~InScratchDirectory() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

std::string FileBytes(const std::string& name) {
  std::ifstream file(name, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

std::uint32_t LittleEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InScratchDirectory scratch;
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

  const std::string index = FileBytes(IndexFileName(program, program.RepliesConference));
  const int count = program.ConferenceTable[program.RepliesConference].message_count;
  if (count < 0 || count > kMaxMessages) __builtin_trap();
  if (index.size() != static_cast<std::size_t>(count) * kIndexRecordSize) __builtin_trap();
  if (FileBytes(FlagFileName(program, program.RepliesConference)).size() != static_cast<std::size_t>(count)) {
    __builtin_trap();
  }

  std::istringstream file(reply);
  MessageHeader header{};
  for (int i = 0; i < count; ++i) {
    const std::uint32_t offset = LittleEndian32(index, static_cast<std::size_t>(i) * kIndexRecordSize);
    if (offset + std::uint64_t{kHeaderSize} > reply.size()) __builtin_trap();
    const int lines = ReadMessage(program, file, offset, header);
    if (lines < 0 || lines > kTextLineCount) __builtin_trap();
  }
  return 0;
}
