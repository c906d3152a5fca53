// Adds files to a ZIP archive in-process (with zlib), as the default add
// command ("zip -j -q ARCHIVE FILES") did: each file is stored under its
// name without directory, deflated (or stored when deflating does not make
// it smaller); a member of the same name in an existing archive is
// replaced where it stands, the others are copied as they are, and new
// files come at the end. The new archive is written to a temporary file
// beside the old one and renamed over it, so the old archive stays whole
// until the new one is. Used by the reply packet builder while the add
// command is the default one.
#pragma once

#include <string>
#include <vector>

struct ZipAddResult {
  // 0, or the code the zip packer gives for the same failure, so that the
  // packer's messages serve: 3 an existing archive that cannot be read as
  // one, 15 a temporary file that cannot be made, 14 a write that failed,
  // 18 a file to add that cannot be read, 6 a file too large.
  int code = 0;
};

// A member added from bytes the program holds instead of from a file.
struct ZipAddedBytes {
  std::string name;
  std::string bytes;
};

// Adds `files` (paths; each stored under its file name) and the members
// `in_memory` to `archive`. Two added members of one name: the file wins.
ZipAddResult AddFilesToZip(const std::string& archive, const std::vector<std::string>& files,
                           const std::vector<ZipAddedBytes>& in_memory = {});
