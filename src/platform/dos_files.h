// DOS file semantics on a case-sensitive file system. The program opens
// fixed names ("CONTROL.DAT", "BLT-3.*", "BOOKMARK.") that a packet may
// hold in any case, and looks for files by DOS patterns: '*' and '?' within
// the name and within the extension, "*.*" for every file, and a trailing
// dot for a name without extension ("BOOKMARK." is the file "BOOKMARK").
// Names are compared without regard to case. A pattern may start with a
// directory ("/home/u/packets/*.QWK"); without one it means the current
// directory. Only regular files match.
//
// Files the program creates get the upper-case names it gives them. The
// DOS archive attribute is emulated: clearing it remembers the file's size
// and modification time, and the attribute counts as set again once
// either changes.
#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io_result.h"

struct DosFileEntry {
  std::string name;        // as stored on disk, without directory
  std::uint64_t size = 0;  // bytes
  std::uint16_t date = 0;  // DOS date word of the local modification time
  std::uint16_t time = 0;  // DOS time word
};

// Files matching a pattern, in the order the directory yields them.
std::vector<DosFileEntry> FindFiles(std::string_view pattern);
// Only the names of those files: the directory's note of each entry's type
// tells a regular file, so nothing is asked of the files themselves where
// the file system keeps that note.
std::vector<std::string> FindFileNames(std::string_view pattern);
bool FileExists(std::string_view pattern);
// True when a DOS name pattern (no directory) matches a file name.
bool DosNameMatches(std::string_view pattern, std::string_view name);

// The path of an existing file whose name equals `name` ignoring case (the
// directory part is used as given); `name` itself when there is none, so
// the result can be used to create the file. "NAME." stands for "NAME".
std::string ResolveFileName(std::string_view name);

// Removes every '/' at the end of a path ("/a/b//" becomes "/a/b", "//"
// becomes "").
void StripTrailingSlashes(std::string& text);

// The effect of DOS "DEL pattern" and "copy pattern dir": returns the number
// of files deleted or copied; failures are skipped.
// A copy never writes through a link or into a device: what stands at the
// destination under the file's name is replaced when it is no regular file.
int DeleteFiles(std::string_view pattern);
int CopyFiles(std::string_view pattern, const std::string& destination_dir);
IoResult CopyOneFile(const std::string& source, const std::string& destination);

// Writes a whole file through a temporary file in the same directory and a
// rename, so an interrupted write never leaves half a file.
IoResult WriteFileAtomically(const std::string& path, std::string_view bytes);
// The same for a file that must survive a power cut (a copy of the user's
// replies): the file and its directory are synced, and the name is only
// taken when it is free (EEXIST when it is not).
IoResult WriteNewFileDurably(const std::string& path, std::string_view bytes);
// Writes new contents over an existing regular file from its start and cuts
// it to their length, without a temporary file. For rewrites that can be
// repeated safely when interrupted (the conversion of a door's index, which
// leaves converted records alone): a rename over an existing file makes
// the file system write the data out at once, which costs more than the
// conversion itself. A symbolic link is never followed. A failure when the
// file cannot be opened or written.
IoResult OverwriteFileInPlace(const std::string& path, std::string_view bytes);
// Creates a new file of `size` zero bytes under its own name at once, never
// through a link. Only for files every prefix of which means what the whole
// does (a fresh flag file: a byte not there reads as 0, unread), so that an
// interrupted creation loses nothing and no temporary file is needed. EEXIST
// when the name is taken.
IoResult CreateZeroFilledFile(const std::string& path, std::uint64_t size);
// Reads a whole file; a failure when it cannot be opened or read.
IoResult ReadWholeFile(const std::string& path, std::string& bytes);
// Reads at most `limit` bytes from the start of a regular file (a link is
// followed; a device, a pipe or a directory is refused): for files whose
// size the program does not choose, so that memory stays bounded whatever
// they hold. `whole` tells whether that was all of the file. False when
// the file cannot be opened or is no regular file.
bool ReadFileHead(const std::string& path, std::size_t limit, std::string& bytes, bool& whole);

std::uint16_t DosDateWord(std::time_t local_time);
std::uint16_t DosTimeWord(std::time_t local_time);

// Case folding as DOS does it: only the ASCII letters change, so code page
// 437 bytes above 127 stay what they are whatever the locale says.
char AsciiUpper(char c);
std::string AsciiUpperCase(std::string text);
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

// A name from outside (a packet) is used only when it is a plain file name:
// not empty, no '/' or '\\', not "." or "..", no NUL.
bool IsPlainFileName(std::string_view name);

// The emulated archive attribute, remembered per path for the run.
class ArchiveAttributes {
 public:
  void Clear(const std::string& path);
  bool IsSet(const std::string& path) const;

 private:
  struct Stamp {
    std::uint64_t size;
    std::int64_t modified;
  };
  std::map<std::string, Stamp> cleared_;
};
