// The write helpers over open/write/pwrite/ftruncate/rename, each asking
// the fault injector first.
#include "platform/file_writes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/fault_injection.h"

namespace {

// Fails with the injected errno when there is one.
bool Refused(FileOperation operation, const std::string& path) {
  const int error = InjectedError(operation, path);
  if (error == 0) return false;
  errno = error;
  return true;
}

// Writes with `write_some(data, size, done)` until all is written; a
// disk-full fault lets its room through first and then fails.
template <typename WriteSome>
bool WriteLoop(const std::string& path, std::string_view bytes, WriteSome write_some) {
  int injected = 0;
  const std::size_t room = InjectedWriteRoom(path, bytes.size(), injected);
  std::size_t done = 0;
  while (done < room) {
    const ssize_t written = write_some(bytes.data() + done, room - done, done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  if (room < bytes.size()) {
    errno = injected;
    return false;
  }
  return true;
}

}  // namespace

int OpenForWriting(const std::string& path, int flags, mode_t mode) {
  if (Refused(FileOperation::kOpen, path)) return -1;
  return ::open(path.c_str(), flags | O_CLOEXEC, mode);
}

int CreateTemporaryFile(std::string& name_template) {
  if (Refused(FileOperation::kOpen, name_template)) return -1;
  return ::mkstemp(name_template.data());
}

bool WriteAllTo(int fd, const std::string& path, std::string_view bytes) {
  return WriteLoop(path, bytes, [fd](const char* data, std::size_t size, std::size_t) {
    return ::write(fd, data, size);
  });
}

bool WriteAllAt(int fd, const std::string& path, std::string_view bytes, std::uint64_t offset) {
  return WriteLoop(path, bytes, [fd, offset](const char* data, std::size_t size, std::size_t done) {
    return ::pwrite(fd, data, size, static_cast<off_t>(offset + done));
  });
}

bool TruncateTo(int fd, const std::string& path, std::uint64_t size) {
  if (Refused(FileOperation::kTruncate, path)) return false;
  return ::ftruncate(fd, static_cast<off_t>(size)) == 0;
}

bool RenameFile(const std::string& from, const std::string& to) {
  if (Refused(FileOperation::kRename, to)) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool LinkFileAsNew(const std::string& from, const std::string& to) {
  if (Refused(FileOperation::kRename, to)) return false;
  return ::link(from.c_str(), to.c_str()) == 0;
}

bool SyncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  return ok;
}

bool SyncFolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // Some file systems cannot sync a directory; the rename is then as safe
  // as they make it.
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  ::close(fd);
  return ok;
}

bool AppendToFile(const std::string& path, std::string_view bytes) {
  const int fd = OpenForWriting(path, O_WRONLY | O_APPEND | O_CREAT);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = fstat(fd, &info) == 0;
  if (ok && !WriteAllTo(fd, path, bytes)) {
    const int error = errno;
    TruncateTo(fd, path, static_cast<std::uint64_t>(info.st_size));
    errno = error;
    ok = false;
  }
  if (::close(fd) != 0) ok = false;
  return ok;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
  const int fd = OpenForWriting(path, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) return false;
  bool ok = WriteAllTo(fd, path, bytes);
  if (::close(fd) != 0) ok = false;
  return ok;
}
