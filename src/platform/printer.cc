/*
 * Decides whether the configured print command can be started and runs finished print jobs through
 * it. PrinterProblem takes the command's first word and checks it as an executable regular file,
 * directly when it contains a slash, otherwise in each PATH directory, and builds a shortened,
 * printable message when none is found; PrinterReady only tests that message for emptiness.
 * PrintJob::Close writes the buffered job to a mkstemp file, runs the command through the System
 * shell with that file as standard input, then removes the file and clears the buffer.
 */
#include "platform/printer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/system.h"

namespace {

std::string FirstWord(const std::string& command) {
  std::size_t start = command.find_first_not_of(" \t");
  if (start == std::string::npos) return "";
  std::size_t end = command.find_first_of(" \t", start);
  return command.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool IsExecutableFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool FoundOnPath(const std::string& program, const std::string& path_value) {
  std::size_t start = 0;
  while (start <= path_value.size()) {
    std::size_t end = path_value.find(':', start);
    if (end == std::string::npos) end = path_value.size();
    std::string dir = path_value.substr(start, end - start);
    // An empty PATH entry means the current directory, so "a::b" also tries "./program".
    if (IsExecutableFile((dir.empty() ? std::string(".") : dir) + "/" + program)) return true;
    start = end + 1;
  }
  return false;
}

// The job's bytes go through a private temporary file, which the shell
// hands to the command as its standard input.
std::string SingleQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string PrinterProblem(const System& system) {
  std::string program = FirstWord(system.PrinterCommand());
  if (program.empty()) return "No print command: QPRDR_PRINTER is blank";
  const bool found = program.find('/') != std::string::npos
                         ? IsExecutableFile(program)
                         : FoundOnPath(program, system.GetEnv("PATH").value_or("/usr/local/bin:/usr/bin:/bin"));
  if (found) return "";
  constexpr std::size_t kShownChars = 30;
  // Example: "/opt/a-very-long-folder-name/bin/lpr" has 36 characters and keeps its first 27,
  // "/opt/a-very-long-folder-nam", plus "...", 30 in all.
  if (program.size() > kShownChars) program = program.substr(0, kShownChars - 3) + "...";
  for (char& c : program) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
  }
  return "No print command " + program + " (QPRDR_PRINTER names another)";
}

bool PrinterReady(const System& system) { return PrinterProblem(system).empty(); }

int PrintJob::Close() {
  std::string temp = (std::filesystem::temp_directory_path() / "qprdr-print-XXXXXX").string();
  int fd = mkstemp(temp.data());
  if (fd < 0) return -1;
  const char* data = output_.data();
  std::size_t left = output_.size();
  bool written = true;
  while (left > 0) {
    ssize_t done = write(fd, data, left);
    // A write interrupted by a signal is retried; any other failure or a zero count abandons the
    // job.
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      written = false;
      break;
    }
    data += done;
    left -= static_cast<std::size_t>(done);
  }
  close(fd);
  int status = -1;
  if (written) {
    // The newline before ")" ends a trailing shell comment in the command so the parenthesis is
    // not swallowed, and the quoted temporary path survives spaces or quotes.
    status = system_.RunShell("( " + system_.PrinterCommand() + "\n) < " + SingleQuoted(temp) + " > /dev/null 2>&1");
  }
  unlink(temp.c_str());
  output_.clear();
  return status;
}
