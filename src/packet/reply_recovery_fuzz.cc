// Fuzz target: a reply file found where a run ended early, as the keeping
// of unsent replies reads it. The input is the kept file
// "FUZZ.MSG.UNSENT"; the board's reply file holds block 0 and the kept
// file's first whole message, if any. The scan must name whole messages
// inside the file, one after another, and bringing the kept replies back
// (answered Y) must append exactly the active messages the reply file
// lacked, each once, leaving what it held before untouched.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "packet/conference_table.h"
#include "packet/program.h"
#include "packet/qwk_header.h"
#include "packet/reply_recovery.h"
#include "packet/unsent_replies.h"
#include "platform/dos_files.h"
#include "platform/scripted_terminal.h"
#include "platform/system.h"
#include "testing/fuzz_scratch.h"

namespace {

const FuzzScratchDirectory& Scratch() {
  static const FuzzScratchDirectory scratch("qp-fuzz-recovery");
  return scratch;
}

void CheckScan(const std::string& bytes, const ReplyFileContents& contents) {
  if (contents.whole_length > bytes.size()) __builtin_trap();
  if (contents.whole_length != WholeReplyFileLength(bytes)) __builtin_trap();
  std::uint64_t after = kBlockSize;
  for (const ReplySpan& span : contents.active) {
    if (span.offset < after || span.length < kBlockSize || span.length % kBlockSize != 0) __builtin_trap();
    if (span.offset + span.length > contents.whole_length) __builtin_trap();
    if (static_cast<std::uint8_t>(bytes[span.offset + qwk::kActive]) == qwk::kKilledFlag) __builtin_trap();
    after = span.offset + span.length;
  }
}

std::string ActiveMessage(const std::string& bytes, const ReplySpan& span) {
  std::string message = bytes.substr(span.offset, span.length);
  message[qwk::kActive] = static_cast<char>(qwk::kActiveFlag);
  return message;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InFuzzScratchDirectory scratch(Scratch());
  const std::string kept(reinterpret_cast<const char*>(data), size);
  const ReplyFileContents contents = ScanReplyFile(kept);
  CheckScan(kept, contents);

  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(".", ignored)) std::filesystem::remove(entry.path());
  std::string reply_file(kBlockSize, ' ');
  if (!contents.active.empty()) reply_file += ActiveMessage(kept, contents.active.front());
  if (!WriteFileAtomically("FUZZ.MSG", reply_file).ok() || !WriteFileAtomically("FUZZ.MSG.UNSENT", kept).ok()) return 0;

  System system;
  ScriptedTerminal terminal;
  terminal.Type("YYYY");
  Program program(system, terminal);
  AllocateConferenceTable(program);
  program.StartDir = std::filesystem::current_path().string();
  program.config.ReplyDir = "./";
  OfferUnsentReplies(program, "FUZZ");

  std::set<std::string> wanted;
  for (const ReplySpan& span : contents.active) wanted.insert(ActiveMessage(kept, span));
  const std::string after = FuzzFileBytes("FUZZ.MSG");
  if (after.compare(0, reply_file.size(), reply_file) != 0) __builtin_trap();
  const ReplyFileContents merged = ScanReplyFile(after);
  if (merged.whole_length != after.size()) __builtin_trap();
  std::set<std::string> found;
  for (const ReplySpan& span : merged.active) {
    if (!found.insert(ActiveMessage(after, span)).second) __builtin_trap();  // a reply twice
  }
  if (found != wanted) __builtin_trap();
  // The kept file goes once its replies are in the reply file.
  if (std::filesystem::exists("FUZZ.MSG.UNSENT")) __builtin_trap();
  return 0;
}
