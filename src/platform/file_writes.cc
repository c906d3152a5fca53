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

// The result of the last system call: done, or its errno.
IoResult FromErrno(bool ok) { return ok ? IoResult() : IoResult::Failed(errno); }

// The injected failure for an operation, when a test set one.
IoResult Injected(FileOperation operation, const std::string& path) {
  const int error = InjectedError(operation, path);
  return error == 0 ? IoResult() : IoResult::Failed(error);
}

// Writes with `write_some(data, size, done)` until all is written; a
// disk-full fault lets its room through first and then fails.
template <typename WriteSome>
IoResult WriteLoop(const std::string& path, std::string_view bytes, WriteSome write_some) {
  int injected = 0;
  // With no fault, room is the whole size. A disk-full fault lowers it to what the budget allows
  // and sets injected.
  const std::size_t room = InjectedWriteRoom(path, bytes.size(), injected);
  std::size_t done = 0;
  while (done < room) {
    const ssize_t written = write_some(bytes.data() + done, room - done, done);
    // An interrupted write wrote nothing and is tried again.
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return IoResult::Failed(errno);
    // A write that accepts no bytes is reported as a full disk instead of looping forever.
    if (written == 0) return IoResult::Failed(ENOSPC);
    done += static_cast<std::size_t>(written);
  }
  // The allowed part is really written before the fault's errno is returned: with 2500 of 5000
  // bytes allowed, the file gets 2500 bytes and then the call fails.
  if (room < bytes.size()) return IoResult::Failed(injected);
  return {};
}

// Closes fd after steps that gave BEFORE: a failing close fails them,
// when they had not failed already.
IoResult CloseAfter(int fd, IoResult before) {
  const IoResult closed = CloseFile(fd);
  // The descriptor is closed on every path, and the first failure is the one reported.
  return before.ok() ? closed : before;
}

}  // namespace

OpenedFile OpenForWriting(const std::string& path, int flags, mode_t mode) {
  if (IoResult refused = Injected(FileOperation::kOpen, path); !refused.ok()) return {-1, refused};
  // O_CLOEXEC keeps the descriptor from passing into programs this process executes.
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  return {fd, FromErrno(fd >= 0)};
}

OpenedFile CreateTemporaryFile(std::string& name_template) {
  // The fault is checked against the template, whose directory is where the file would go.
  if (IoResult refused = Injected(FileOperation::kOpen, name_template); !refused.ok()) return {-1, refused};
  const int fd = ::mkstemp(name_template.data());
  return {fd, FromErrno(fd >= 0)};
}

IoResult WriteAllTo(int fd, const std::string& path, std::string_view bytes) {
  return WriteLoop(path, bytes, [fd](const char* data, std::size_t size, std::size_t) {
    return ::write(fd, data, size);
  });
}

// Consults no fault and has no disk-full budget, unlike WriteAllTo.
IoResult WriteAllToDescriptor(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return IoResult::Failed(errno);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

IoResult WriteAllAt(int fd, const std::string& path, std::string_view bytes, std::uint64_t offset) {
  return WriteLoop(path, bytes, [fd, offset](const char* data, std::size_t size, std::size_t done) {
    // pwrite leaves the file position alone, so each retry writes at offset plus what is already
    // done: a 100-byte write at 4096 that stops after 60 resumes at 4156.
    return ::pwrite(fd, data, size, static_cast<off_t>(offset + done));
  });
}

OpenedFile OpenDirectory(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return {fd, FromErrno(fd >= 0)};
}

OpenedFile CreateFileIn(int dir_fd, const std::string& name) {
  // O_EXCL with O_NOFOLLOW makes any existing entry fail with EEXIST instead of being opened. That
  // entry is unlinked and the create is tried once more, so a link is removed, not written
  // through. A directory cannot be unlinked this way, so the call fails.
  constexpr int kNewFile = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::openat(dir_fd, name.c_str(), kNewFile, 0666);
  if (fd < 0 && errno == EEXIST) {
    if (::unlinkat(dir_fd, name.c_str(), 0) != 0) return {-1, IoResult::Failed(errno)};
    fd = ::openat(dir_fd, name.c_str(), kNewFile, 0666);
  }
  return {fd, FromErrno(fd >= 0)};
}

IoResult CloseFile(int fd) { return FromErrno(::close(fd) == 0); }

IoResult TruncateTo(int fd, const std::string& path, std::uint64_t size) {
  if (IoResult refused = Injected(FileOperation::kTruncate, path); !refused.ok()) return refused;
  return FromErrno(::ftruncate(fd, static_cast<off_t>(size)) == 0);
}

IoResult RenameFile(const std::string& from, const std::string& to) {
  // The fault is looked up by the destination, the directory the file lands in.
  if (IoResult refused = Injected(FileOperation::kRename, to); !refused.ok()) return refused;
  return FromErrno(::rename(from.c_str(), to.c_str()) == 0);
}

IoResult LinkFileAsNew(const std::string& from, const std::string& to) {
  if (IoResult refused = Injected(FileOperation::kRename, to); !refused.ok()) return refused;
  return FromErrno(::link(from.c_str(), to.c_str()) == 0);
}

IoResult SyncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return IoResult::Failed(errno);
  // The fsync result is kept, and close's result counts only when fsync succeeded.
  return CloseAfter(fd, FromErrno(::fsync(fd) == 0));
}

IoResult SyncFolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // The directory part of the path: "a/b/C" gives "a/b", "C" gives "." and "/C" gives "/".
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return IoResult::Failed(errno);
  // Some file systems cannot sync a directory; the rename is then as safe
  // as they make it.
  const IoResult synced = FromErrno(::fsync(fd) == 0 || errno == EINVAL);
  ::close(fd);
  return synced;
}

IoResult AppendToFile(const std::string& path, std::string_view bytes) {
  const OpenedFile file = OpenForWriting(path, O_WRONLY | O_APPEND | O_CREAT);
  if (!file.result.ok()) return file.result;
  struct stat info {};
  // The size before appending is kept so that a failed write can be cut back to it.
  IoResult written = FromErrno(fstat(file.fd, &info) == 0);
  if (written.ok()) {
    written = WriteAllTo(file.fd, path, bytes);
    // The cut's own result is ignored, so the write's failure is the one returned.
    if (!written.ok()) TruncateTo(file.fd, path, static_cast<std::uint64_t>(info.st_size));
  }
  return CloseAfter(file.fd, written);
}

IoResult WriteWholeFile(const std::string& path, std::string_view bytes) {
  // O_TRUNC empties the file before writing, so a failed write leaves a partial file, not the old
  // one.
  const OpenedFile file = OpenForWriting(path, O_WRONLY | O_CREAT | O_TRUNC);
  if (!file.result.ok()) return file.result;
  return CloseAfter(file.fd, WriteAllTo(file.fd, path, bytes));
}
