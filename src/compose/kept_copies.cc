#include "compose/kept_copies.h"

#include "core/program.h"
#include "platform/dos_files.h"

std::string UnsavedTextName(const std::string& bbs_id) { return bbs_id + ".TXT.UNSAVED"; }

std::string KeepCopyOutsideWorkDir(const Program& program, const std::string& source, const std::string& name) {
  std::string bytes;
  if (!ReadWholeFile(ResolveFileName(source), bytes)) return "";
  for (const std::string& dir : {program.config.ReplyDir, program.StartDir + "/"}) {
    const std::string path = (dir.empty() ? std::string("./") : dir) + name;
    if (WriteFileAtomically(path, bytes)) return path;
  }
  return "";
}
