// A private scratch directory for fuzz targets that read and write files
// in the current directory, as a run does in its work directory. Used only
// by the *_fuzz.cc targets (header only: they link the library alone).
// One directory serves the whole fuzzing run; it is current only while an
// input is handled (libFuzzer reads its corpus by relative paths in
// between) and removed at the end.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class FuzzScratchDirectory {
 public:
  explicit FuzzScratchDirectory(const char* prefix) {
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~FuzzScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

  // Removes everything the last input left behind.
  void Empty() const {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(path_, ignored)) {
      std::filesystem::remove_all(entry.path(), ignored);
    }
  }

 private:
  std::filesystem::path path_;
};

// Makes a scratch directory current for its lifetime.
class InFuzzScratchDirectory {
 public:
  explicit InFuzzScratchDirectory(const FuzzScratchDirectory& scratch)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(scratch.path());
  }
  ~InFuzzScratchDirectory() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

// The whole of a file in the current directory; empty when there is none.
inline std::string FuzzFileBytes(const std::string& name) {
  std::ifstream file(name, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// A converted index record's offset: 32 bits, little-endian.
inline std::uint32_t FuzzLittleEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}
