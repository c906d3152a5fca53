/*
 * Reads the work-directory file whole, then writes it to the first of ReplyDir and the start
 * directory that accepts it, returning that path; with kKeep an earlier copy stays in front of the
 * new text.
 */
#include "compose/kept_copies.h"

#include "core/program.h"
#include "platform/dos_files.h"

std::string UnsavedTextName(const std::string& bbs_id) { return bbs_id + ".TXT.UNSAVED"; }

std::string KeepCopyOutsideWorkDir(const Program& program, const std::string& source, const std::string& name,
                                   EarlierCopy earlier) {
  std::string bytes;
  if (!ReadWholeFile(ResolveFileName(source), bytes)) return "";
  for (const std::string& dir : {program.config.ReplyDir, program.StartDir + "/"}) {
    const std::string path = (dir.empty() ? std::string("./") : dir) + name;
    std::string before;
    // An earlier copy is kept only when the new text does not start with it: earlier "Reply A\n",
    // new "Reply B\n" gives "Reply A\n\nReply B\n".
    const bool keep = earlier == EarlierCopy::kKeep && ReadWholeFile(path, before) && !bytes.starts_with(before);
    if (WriteFileAtomically(path, keep ? before + "\n" + bytes : bytes)) return path;
  }
  return "";
}
