// What a reader of outside input (a packet's files, the configuration, the
// reply file) found wrong, in the manner of a status value: the reader
// returns it instead of drawing or ending the run, and its caller (the
// packet loop, start-up, a screen) decides what the user sees. Everything
// may include it.
#pragma once

#include <string>
#include <utility>

struct ReadStatus {
  enum Code {
    kOk,
    kMissing,       // the file is not there or cannot be opened
    kWrongVersion,  // a file of another release
  };
  Code code = kOk;
  std::string what;  // what was wrong, naming the file

  bool ok() const { return code == kOk; }
  static ReadStatus Ok() { return {}; }
  static ReadStatus Missing(std::string what) { return {kMissing, std::move(what)}; }
  static ReadStatus WrongVersion(std::string what) { return {kWrongVersion, std::move(what)}; }
};
