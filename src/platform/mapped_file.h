// A regular file's bytes through a read-only memory map, for readers of
// archives that may be larger than is wise to copy into memory: the pages
// are read as they are touched and belong to the page cache. Used by the
// ZIP reader and writer.
#pragma once

#include <string>
#include <string_view>

class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // False (errno set) when the file cannot be opened or mapped, or is no
  // regular file. An empty file maps to no bytes.
  bool Open(const std::string& path);
  std::string_view bytes() const { return {static_cast<const char*>(data_), size_}; }

 private:
  void* data_ = nullptr;
  std::size_t size_ = 0;
};
