// What a file or process call of the platform layer reports: done, or the
// system's error number (an errno value) that says why not. The platform
// layer is the only one that reads errno; it hands the number up in one of
// these, and the layers above turn a failure into a Status naming the file
// (Status::IoError). Everything may include it.
#pragma once

#include <cerrno>

class IoResult {
 public:
  IoResult() = default;  // done
  // A failure for ERROR_NUMBER; a failure without a number of its own
  // (a write that stopped short) counts as an I/O error.
  static IoResult Failed(int error_number) { return IoResult(error_number == 0 ? EIO : error_number); }

  bool ok() const { return error_number_ == 0; }
  int error_number() const { return error_number_; }
  // The name asked for is taken (a file created only when new).
  bool name_taken() const { return error_number_ == EEXIST; }
  // The disk, or the user's share of it, is full.
  bool disk_full() const { return error_number_ == ENOSPC || error_number_ == EDQUOT; }

 private:
  explicit IoResult(int error_number) : error_number_(error_number) {}

  int error_number_ = 0;
};

// A descriptor opened by the platform layer, or why there is none.
struct OpenedFile {
  int fd = -1;
  IoResult result;
};
