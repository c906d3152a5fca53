// What a reader or writer of files found wrong, in the manner of a status
// value: the function returns it instead of drawing or ending the run, and
// its caller (the packet loop, start-up, a screen) decides what the user
// sees. A failure that ends the run names the exit it calls for, which the
// top of the program turns into the message and the exit status.
// Everything may include it.
#pragma once

#include <string>
#include <utility>

#include "core/exit_code.h"
#include "platform/io_result.h"

enum class StatusCode {
  kOk,
  kMissing,       // the file is not there or cannot be opened
  kWrongVersion,  // a file of another release
  kIoError,       // reading or writing failed: error_number says why
  kBadData,       // the file is there but its contents cannot be used
};

class Status {
 public:
  Status() = default;

  static Status Ok() { return {}; }
  static Status Missing(std::string what) { return Status(StatusCode::kMissing, std::move(what)); }
  static Status WrongVersion(std::string what) { return Status(StatusCode::kWrongVersion, std::move(what)); }
  static Status BadData(std::string what) { return Status(StatusCode::kBadData, std::move(what)); }
  // A failed read or write of PATH; ERROR_NUMBER is the system's reason
  // (the number the platform layer handed back).
  static Status IoError(std::string path, int error_number) {
    Status status(StatusCode::kIoError, path);
    status.path_ = std::move(path);
    status.error_number_ = error_number;
    return status;
  }
  // What the platform layer reported for a read or write of PATH: Ok, or
  // the I/O error with its reason.
  static Status FromIo(std::string path, const IoResult& result) {
    return result.ok() ? Ok() : IoError(std::move(path), result.error_number());
  }

  // The same failure, marked as ending the run with CODE.
  Status EndsRun(ExitCode code) const {
    Status status = *this;
    if (status.code_ == StatusCode::kOk) status.code_ = StatusCode::kBadData;
    status.exit_code_ = code;
    return status;
  }
  // The same failure, marked as ending the run at once with CODE, without
  // the orderly clean-up: MESSAGE is written at the cursor and kept for the
  // user to read after the program has left the screen.
  Status EndsAtOnce(ExitCode code, std::string message) const {
    Status status = EndsRun(code);
    status.at_once_ = true;
    status.exit_message_ = std::move(message);
    return status;
  }

  bool ok() const { return code_ == StatusCode::kOk; }
  StatusCode code() const { return code_; }
  const std::string& what() const { return what_; }  // names the file
  const std::string& path() const { return path_; }
  int error_number() const { return error_number_; }
  bool ends_run() const { return exit_code_ != ExitCode::kNormal; }
  ExitCode exit_code() const { return exit_code_; }
  bool ends_at_once() const { return at_once_; }
  const std::string& exit_message() const { return exit_message_; }

 private:
  Status(StatusCode code, std::string what) : code_(code), what_(std::move(what)) {}

  StatusCode code_ = StatusCode::kOk;
  std::string what_;
  std::string path_;
  int error_number_ = 0;
  ExitCode exit_code_ = ExitCode::kNormal;
  bool at_once_ = false;
  std::string exit_message_;
};
