#include "packet/kept_copies.h"

#include "packet/program.h"
#include "platform/dos_files.h"

namespace {

// Highest number tried before a directory counts as unusable: a folder of
// that many kept copies is one the user must look at anyway.
constexpr int kHighestCopyNumber = 999;

std::string NumberedName(const std::string& path, int number) {
  return number == 1 ? path : path + "." + std::to_string(number);
}

// The numbered copy in one directory, or why none could be written.
KeptCopy KeepNumbered(const std::string& path, std::string_view bytes) {
  Status failure = Status::FromIo(path, IoResult::Failed(EEXIST));
  for (int number = 1; number <= kHighestCopyNumber; ++number) {
    const std::string candidate = NumberedName(path, number);
    std::string there;
    if (ReadWholeFile(candidate, there).ok()) {
      if (there == bytes) return {candidate, Status::Ok()};
      continue;
    }
    const IoResult written = WriteNewFileDurably(candidate, bytes);
    if (written.ok()) return {candidate, Status::Ok()};
    failure = Status::FromIo(candidate, written);
    if (!written.name_taken()) break;
  }
  return {"", failure};
}

// The earlier text in front of the new one, unless the new one holds it.
std::string KeepInFront(const std::string& path, const std::string& bytes) {
  std::string before;
  const bool keep = ReadWholeFile(path, before).ok() && !bytes.starts_with(before);
  return WriteFileAtomically(path, keep ? before + "\n" + bytes : bytes).ok() ? path : "";
}

}  // namespace

std::string UnsavedTextName(const std::string& bbs_id) { return bbs_id + ".TXT.UNSAVED"; }

std::vector<std::string> KeptCopyDirs(const Program& program) {
  const std::string& reply_dir = program.config.ReplyDir;
  return {reply_dir.empty() ? std::string("./") : reply_dir, program.StartDir + "/"};
}

std::string KeepCopyOutsideWorkDir(const Program& program, const std::string& source, const std::string& name,
                                   EarlierCopy earlier) {
  std::string bytes;
  if (!ReadWholeFile(ResolveFileName(source), bytes).ok()) return "";
  if (earlier == EarlierCopy::kNumbered) return KeepBytesOutsideWorkDir(program, bytes, name).path;
  for (const std::string& dir : KeptCopyDirs(program)) {
    const std::string kept = KeepInFront(dir + name, bytes);
    if (!kept.empty()) return kept;
  }
  return "";
}

KeptCopy KeepBytesOutsideWorkDir(const Program& program, std::string_view bytes, const std::string& name) {
  KeptCopy kept;
  for (const std::string& dir : KeptCopyDirs(program)) {
    kept = KeepNumbered(dir + name, bytes);
    if (kept.status.ok()) break;
  }
  return kept;
}
