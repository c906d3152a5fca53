// DOS file semantics on a case-sensitive file system: name patterns, file
// search with DOS date and time words, deletion and copying by pattern,
// atomic rewrites and the emulated archive attribute.
#include "platform/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/file_writes.h"

namespace fs = std::filesystem;

namespace {

// Wildcard match of one field (name or extension): '*' any run of
// characters, '?' exactly one character, others equal ignoring case.
bool FieldMatches(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0;
  std::size_t star = std::string_view::npos, star_text = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_text = t;
    } else if (p < pattern.size() && (pattern[p] == '?' || AsciiUpper(pattern[p]) == AsciiUpper(text[t]))) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++star_text;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// A DOS name splits at its last dot into name and extension; without a dot
// the extension is empty.
struct NameParts {
  std::string_view base;
  std::string_view extension;
};

NameParts SplitName(std::string_view name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

// The directory part of a pattern or path ("" for none) and the rest.
struct PathParts {
  std::string directory;  // with its trailing '/', or empty
  std::string name;
};

PathParts SplitPath(std::string_view path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {"", std::string(path)};
  return {std::string(path.substr(0, slash + 1)), std::string(path.substr(slash + 1))};
}

fs::path DirectoryToSearch(const std::string& directory) { return directory.empty() ? fs::path(".") : fs::path(directory); }

// True for an entry that is a regular file itself (a symbolic link is
// never taken for the file it points to). The directory's own note of the
// entry's type answers when it gives one, without a look at the file.
bool IsRegularEntry(const fs::directory_entry& entry) {
  std::error_code error;
  return !entry.is_symlink(error) && !error && entry.is_regular_file(error) && !error;
}

std::tm LocalTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return local;
}

std::int64_t ModifiedNanoseconds(const struct stat& info) {
  return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

std::string AttributeKey(const std::string& path) {
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  if (error) return path;
  return absolute.lexically_normal().string();
}

}  // namespace

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string AsciiUpperCase(std::string text) {
  for (char& c : text) c = AsciiUpper(c);
  return text;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

bool DosNameMatches(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*" || pattern == "*") {
    // "*.*" is every file; a lone "*" is taken the same way, as DIR does.
    return !name.empty();
  }
  NameParts wanted = SplitName(pattern);
  NameParts have = SplitName(name);
  return FieldMatches(wanted.base, have.base) && FieldMatches(wanted.extension, have.extension);
}

namespace {

// Calls `found` with the entry and name of every directory entry whose
// name matches the pattern, until it returns false. The name is matched
// before anything is asked of the file system.
template <typename Found>
void ForEachMatchingEntry(std::string_view pattern, Found found) {
  PathParts parts = SplitPath(pattern);
  if (parts.name.empty()) return;
  std::error_code error;
  fs::directory_iterator it(DirectoryToSearch(parts.directory), error);
  if (error) return;
  for (const fs::directory_entry& entry : it) {
    std::string name = entry.path().filename().string();
    if (DosNameMatches(parts.name, name) && !found(entry, std::move(name))) return;
  }
}

// Calls `found` with the path and lstat data of every regular file (never a
// link) whose name matches the pattern, until it returns false: one
// directory read and one lstat per matching name.
template <typename Found>
void ForEachMatch(std::string_view pattern, Found found) {
  ForEachMatchingEntry(pattern, [&found](const fs::directory_entry& entry, std::string name) {
    struct stat info;
    if (lstat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return true;
    return found(std::move(name), info);
  });
}

}  // namespace

std::vector<std::string> FindFileNames(std::string_view pattern) {
  std::vector<std::string> names;
  ForEachMatchingEntry(pattern, [&names](const fs::directory_entry& entry, std::string name) {
    if (IsRegularEntry(entry)) names.push_back(std::move(name));
    return true;
  });
  return names;
}

std::vector<DosFileEntry> FindFiles(std::string_view pattern) {
  std::vector<DosFileEntry> found;
  ForEachMatch(pattern, [&found](std::string name, const struct stat& info) {
    found.push_back({std::move(name), static_cast<std::uint64_t>(info.st_size), DosDateWord(info.st_mtime),
                     DosTimeWord(info.st_mtime)});
    return true;
  });
  return found;
}

bool FileExists(std::string_view pattern) {
  bool exists = false;
  ForEachMatch(pattern, [&exists](const std::string&, const struct stat&) {
    exists = true;
    return false;
  });
  return exists;
}

void StripTrailingSlashes(std::string& text) {
  while (!text.empty() && text.back() == '/') text.pop_back();
}

std::string ResolveFileName(std::string_view name) {
  PathParts parts = SplitPath(name);
  std::string wanted = parts.name;
  if (!wanted.empty() && wanted.back() == '.' && wanted != "." && wanted != "..") wanted.pop_back();
  std::string fallback = parts.directory + wanted;
  if (wanted.empty()) return fallback;

  std::error_code error;
  if (fs::is_regular_file(fs::symlink_status(fallback, error))) return fallback;  // exact name first
  fs::directory_iterator it(DirectoryToSearch(parts.directory), error);
  if (error) return fallback;
  for (const fs::directory_entry& entry : it) {
    std::string candidate = entry.path().filename().string();
    if (EqualIgnoringAsciiCase(candidate, wanted) && IsRegularEntry(entry)) return parts.directory + candidate;
  }
  return fallback;
}

int DeleteFiles(std::string_view pattern) {
  std::string directory = SplitPath(pattern).directory;
  int deleted = 0;
  for (const DosFileEntry& entry : FindFiles(pattern)) {
    std::error_code error;
    if (fs::remove(directory + entry.name, error) && !error) ++deleted;
  }
  return deleted;
}

int CopyFiles(std::string_view pattern, const std::string& destination_dir) {
  std::string directory = SplitPath(pattern).directory;
  fs::path destination(destination_dir.empty() ? std::string(".") : destination_dir);
  int copied = 0;
  for (const DosFileEntry& entry : FindFiles(pattern)) {
    if (CopyOneFile(directory + entry.name, destination / entry.name).ok()) ++copied;
  }
  return copied;
}

IoResult CopyOneFile(const std::string& source, const std::string& destination) {
  std::error_code error;
  const fs::file_status there = fs::symlink_status(destination, error);
  if (fs::exists(there) && !fs::is_regular_file(there)) {
    fs::remove(destination, error);
    if (error) return IoResult::Failed(error.value());
  }
  fs::copy_file(source, destination, fs::copy_options::overwrite_existing, error);
  return error ? IoResult::Failed(error.value()) : IoResult();
}

namespace {

// How a finished temporary file takes its name.
enum class Placing { kReplace, kNewDurable };

// The first failure of a sequence of steps: later steps run only while all
// went well.
IoResult Then(IoResult so_far, bool ok) { return so_far.ok() && !ok ? IoResult::Failed(errno) : so_far; }

IoResult WriteThroughTemporary(const std::string& path, std::string_view bytes, Placing placing) {
  PathParts parts = SplitPath(path);
  std::string temp = parts.directory + "." + parts.name + ".tmpXXXXXX";
  const OpenedFile file = CreateTemporaryFile(temp);
  if (!file.result.ok()) return file.result;
  // mkstemp makes the file private: keep the permissions of the file being
  // replaced, or give a new one ordinary ones. Looked up first, so that a
  // missing old file never puts its "No such file" over the reason a
  // write failed.
  struct stat old_info;
  const mode_t mode = stat(path.c_str(), &old_info) == 0 ? (old_info.st_mode & 07777) : 0644;
  IoResult result = WriteAllTo(file.fd, temp, bytes);
  if (result.ok()) result = Then(result, fchmod(file.fd, mode) == 0);
  // Only the user's own copies are synced: the rename already guarantees
  // that an interrupted run leaves either the old file or the new one, and
  // the index and flag files are rewritten by the dozen when a packet is
  // opened, where a sync per file would cost far more than the work itself.
  if (result.ok() && placing == Placing::kNewDurable) result = Then(result, fsync(file.fd) == 0);
  result = Then(result, close(file.fd) == 0);
  if (result.ok()) result = placing == Placing::kReplace ? RenameFile(temp, path) : LinkFileAsNew(temp, path);
  if (!result.ok() || placing == Placing::kNewDurable) unlink(temp.c_str());
  if (result.ok() && placing == Placing::kNewDurable) result = SyncFolderOf(path);
  return result;
}

}  // namespace

IoResult WriteFileAtomically(const std::string& path, std::string_view bytes) {
  return WriteThroughTemporary(path, bytes, Placing::kReplace);
}

IoResult WriteNewFileDurably(const std::string& path, std::string_view bytes) {
  return WriteThroughTemporary(path, bytes, Placing::kNewDurable);
}

IoResult CreateZeroFilledFile(const std::string& path, std::uint64_t size) {
  const OpenedFile file = OpenForWriting(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC);
  if (!file.result.ok()) return file.result;
  IoResult result = size == 0 ? IoResult() : TruncateTo(file.fd, path, size);
  result = Then(result, close(file.fd) == 0);
  if (!result.ok()) unlink(path.c_str());
  return result;
}

IoResult OverwriteFileInPlace(const std::string& path, std::string_view bytes) {
  const OpenedFile file = OpenForWriting(path, O_WRONLY | O_NOFOLLOW);
  if (!file.result.ok()) return file.result;
  struct stat info;
  IoResult result = Then(IoResult(), fstat(file.fd, &info) == 0);
  if (result.ok() && !S_ISREG(info.st_mode)) result = IoResult::Failed(EINVAL);
  if (result.ok()) result = WriteAllAt(file.fd, path, bytes, 0);
  if (result.ok() && static_cast<std::uint64_t>(info.st_size) != bytes.size()) {
    result = TruncateTo(file.fd, path, bytes.size());
  }
  return Then(result, close(file.fd) == 0);
}

IoResult ReadWholeFile(const std::string& path, std::string& bytes) {
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) return IoResult::Failed(errno);
  std::ostringstream content;
  content << in.rdbuf();
  bytes = content.str();
  return in.bad() ? IoResult::Failed(errno) : IoResult();
}

bool ReadFileHead(const std::string& path, std::size_t limit, std::string& bytes, bool& whole) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // In pieces, so a small file costs a small buffer whatever the limit.
  constexpr std::size_t kPiece = 64 * 1024;
  bytes.clear();
  while (bytes.size() < limit && in) {
    const std::size_t at = bytes.size();
    bytes.resize(at + std::min(kPiece, limit - at));
    in.read(bytes.data() + at, static_cast<std::streamsize>(bytes.size() - at));
    bytes.resize(at + static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) return false;
  in.clear();
  whole = in.peek() == std::char_traits<char>::eof();
  return true;
}

std::uint16_t DosDateWord(std::time_t local_time) {
  std::tm local = LocalTime(local_time);
  int year = local.tm_year + 1900 - 1980;
  if (year < 0) return (1 << 5) | 1;  // 1980-01-01, the earliest DOS date
  if (year > 127) year = 127;
  return static_cast<std::uint16_t>((year << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
}

std::uint16_t DosTimeWord(std::time_t local_time) {
  std::tm local = LocalTime(local_time);
  return static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || c == '\0') return false;
  }
  return true;
}

void ArchiveAttributes::Clear(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return;
  cleared_[AttributeKey(path)] = {static_cast<std::uint64_t>(info.st_size), ModifiedNanoseconds(info)};
}

bool ArchiveAttributes::IsSet(const std::string& path) const {
  auto found = cleared_.find(AttributeKey(path));
  if (found == cleared_.end()) return true;
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return true;
  return static_cast<std::uint64_t>(info.st_size) != found->second.size ||
         ModifiedNanoseconds(info) != found->second.modified;
}
