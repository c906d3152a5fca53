// Test-settable faults for the program's file writes, and stops at the
// steps of keeping a reply. A test sets faults
// with ScopedFileFault guards ("the next writes under directory D fail with
// ENOSPC after N bytes", "creating or renaming a file under D fails with
// EROFS"); the platform's write helpers (file_writes.h) ask FileFault
// before each system call and fail the way the system would. Nothing is set
// outside tests, and then each question is one test of a pointer.
//
// The faults are process-wide state by necessity (they must reach writes
// deep inside whole runs without a parameter through every layer); only
// tests set them, and each guard removes its own.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

enum class FileOperation {
  kOpen,      // opening or creating a file for writing
  kWrite,     // writing bytes (bytes_allowed go through first)
  kTruncate,  // cutting a file to a length
  kRename,    // renaming a file into place
};

struct FileFault {
  std::string directory;  // the fault hits this path and every path under it
  FileOperation operation = FileOperation::kWrite;
  int error = ENOSPC;
  // For kWrite: bytes that still fit under the directory, over all writes
  // while the fault is set (a disk that fills up).
  std::uint64_t bytes_allowed = 0;
};

// The fault's errno for an operation on `path`, or 0 when it may go ahead.
int InjectedError(FileOperation operation, const std::string& path);
// For a write of `wanted` bytes to `path`: how many may be written before
// the disk is full; `error` gets the errno when that is fewer than wanted.
std::size_t InjectedWriteRoom(const std::string& path, std::size_t wanted, int& error);

// Sets a fault for its lifetime. Guards nest (the newest is removed first);
// the first fault set that matches an operation and path applies.
class ScopedFileFault {
 public:
  explicit ScopedFileFault(FileFault fault);
  ~ScopedFileFault();
  ScopedFileFault(const ScopedFileFault&) = delete;
  ScopedFileFault& operator=(const ScopedFileFault&) = delete;
};

// The steps from a saved reply to the reply packet in place. The program
// passes each with ReachStep; a test may act there (a kill-matrix test
// sends the process a signal) to see that no step loses a saved reply.
enum class ReplyStep {
  kReplySaved,           // a message is in the reply file
  kRepliesSqueezed,      // killed replies are out of the reply file
  kArchiverStarting,     // the archiver is about to build "<BBSID>.$$$"
  kPacketBuilt,          // "<BBSID>.$$$" is whole, the old packet untouched
  kBackupWritten,        // the old packet is copied to the backup name
  kReplyPacketRenamed,   // the new reply packet is in place
};
inline constexpr ReplyStep kReplySteps[] = {ReplyStep::kReplySaved,       ReplyStep::kRepliesSqueezed,
                                            ReplyStep::kArchiverStarting, ReplyStep::kPacketBuilt,
                                            ReplyStep::kBackupWritten,    ReplyStep::kReplyPacketRenamed};

// Runs the hook a test set for this step, if any.
void ReachStep(ReplyStep step);

// Sets a hook for every step for its lifetime.
class ScopedStepHook {
 public:
  explicit ScopedStepHook(std::function<void(ReplyStep)> hook);
  ~ScopedStepHook();
  ScopedStepHook(const ScopedStepHook&) = delete;
  ScopedStepHook& operator=(const ScopedStepHook&) = delete;
};
