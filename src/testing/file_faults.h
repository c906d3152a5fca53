// Test support: named file-system faults for the tables of fault tests
// (the platform's writes, the reply save, the configuration, the flags and
// bookmark), set with fault_injection.h's ScopedFileFault.
#pragma once

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/fault_injection.h"

namespace testing_faults {

struct NamedFault {
  const char* name;
  FileOperation operation;
  int error;
  std::uint64_t bytes_allowed = 0;

  FileFault At(const std::string& directory) const { return FileFault{directory, operation, error, bytes_allowed}; }
};

// What a rewrite through a temporary file and a rename can meet: a disk
// full after `room` bytes, a read-only directory, a rename refused.
inline std::vector<NamedFault> RewriteFaults(std::uint64_t room) {
  return {{"disk full", FileOperation::kWrite, ENOSPC, room},
          {"read-only directory", FileOperation::kOpen, EROFS, 0},
          {"rename refused", FileOperation::kRename, EACCES, 0}};
}

}  // namespace testing_faults
