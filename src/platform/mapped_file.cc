// Read-only memory maps of regular files.
#include "platform/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

// Open leaves data_ null for an empty or failed file, so only a mapped file is unmapped.
MappedFile::~MappedFile() {
  if (data_ != nullptr) munmap(data_, size_);
}

bool MappedFile::Open(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  bool ok = fstat(fd, &info) == 0;
  if (ok && !S_ISREG(info.st_mode)) {
    errno = EINVAL;
    ok = false;
  }
  // A zero-length file is not mapped; data_ stays null, bytes() is empty and Open still succeeds.
  if (ok && info.st_size > 0) {
    void* mapped = mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) {
      ok = false;
    } else {
      data_ = mapped;
      size_ = static_cast<std::size_t>(info.st_size);
    }
  }
  // close may change errno, so the cause of a failure is kept for the caller.
  const int error = errno;
  close(fd);
  errno = error;
  return ok;
}
