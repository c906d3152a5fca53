// The operating-system services: environment with overrides, the clock,
// child processes through fork/exec, the free-memory figure and the printer
// command.
#include "platform/system.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

extern char** environ;

namespace {

// The status a finished child reports: its exit code, or 128 + the signal.
int DecodeWaitStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

std::vector<char*> PointerArray(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The file a program name stands for: a name with a '/' as it is, else the
// first executable regular file of that name along `path_value` (an empty
// entry means the current directory). Empty when there is none.
std::string SearchPath(const std::string& program, const std::string& path_value) {
  if (program.find('/') != std::string::npos) return program;
  std::size_t start = 0;
  while (start <= path_value.size()) {
    std::size_t end = path_value.find(':', start);
    if (end == std::string::npos) end = path_value.size();
    std::string dir = path_value.substr(start, end - start);
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
    struct stat info;
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    start = end + 1;
  }
  return "";
}

// The most of a child's captured output that is kept; the rest is read
// and dropped so that the child never blocks on a full pipe.
constexpr std::size_t kMaxCapturedOutput = 64 * 1024;

// Appends to a child's captured output what room is left for.
void KeepOutput(std::string& output, const char* bytes, std::size_t size) {
  const std::size_t room = kMaxCapturedOutput - std::min(output.size(), kMaxCapturedOutput);
  output.append(bytes, std::min(room, size));
}

void ClosePair(int fds[2]) {
  if (fds[0] >= 0) close(fds[0]);
  if (fds[1] >= 0) close(fds[1]);
}

// Reads what a child wrote as far as it is there now, without waiting.
void ReadWaitingOutput(int fd, std::string& output) {
  pollfd ready{fd, POLLIN, 0};
  char buffer[4096];
  while (poll(&ready, 1, 0) > 0 && (ready.revents & (POLLIN | POLLHUP)) != 0) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    KeepOutput(output, buffer, static_cast<std::size_t>(got));
  }
}

int WaitBlocking(pid_t pid, int& status) {
  pid_t waited;
  do {
    waited = waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  return waited;
}

// Collects a detached child's output until it ends. At the deadline the
// child's whole process group (it leads one of its own) is killed, so
// nothing it started lives on. Returns the wait status's decoding,
// kChildTimedOut, or -1 when the child cannot be waited for.
int CollectUntilExit(pid_t pid, int fd, std::string& output, int seconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
  constexpr int kOpenSliceMs = 100;   // woken at once by output or the end
  constexpr int kClosedSliceMs = 10;  // the child closed its output
  bool open = true;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      if (open) ReadWaitingOutput(fd, output);
      return DecodeWaitStatus(status);
    }
    if (done < 0 && errno != EINTR) return -1;
    if (Clock::now() >= deadline) {
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      WaitBlocking(pid, status);
      return kChildTimedOut;
    }
    if (!open) {
      poll(nullptr, 0, kClosedSliceMs);
      continue;
    }
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, kOpenSliceMs) <= 0) continue;
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      KeepOutput(output, buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      open = false;
    }
  }
}

// How a child is started: with the terminal (nullptr `captured`), or
// detached in a session of its own with its output captured and a time
// limit.
struct Detached {
  std::string* captured = nullptr;
  int seconds = 0;
};

// Forks and runs the program file `file` with `argv` and the environment
// `env`, and waits. A close-on-exec pipe tells the parent whether exec
// succeeded: the child writes its errno into it when exec failed. A
// detached child gets no controlling terminal, reads from /dev/null, and
// its standard output and error go into `detached.captured`.
int SpawnAndWait(const std::string& file, std::vector<std::string> argv, std::vector<std::string> env,
                 Detached detached = {}) {
  std::vector<char*> arg_pointers = PointerArray(argv);
  std::vector<char*> env_pointers = PointerArray(env);
  std::string* captured = detached.captured;

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return -1;
  int output[2] = {-1, -1};
  if (captured != nullptr && pipe2(output, O_CLOEXEC) != 0) {
    ClosePair(report);
    return -1;
  }

  pid_t pid = fork();
  if (pid < 0) {
    ClosePair(report);
    ClosePair(output);
    return -1;
  }
  if (pid == 0) {
    // Child: only async-signal-safe calls until exec.
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    close(report[0]);
    if (captured != nullptr) {
      // A new session has no controlling terminal: a password prompt
      // that opens /dev/tty fails instead of waiting for a key.
      setsid();
      int null_input = open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (null_input >= 0) dup2(null_input, STDIN_FILENO);
      dup2(output[1], STDOUT_FILENO);
      dup2(output[1], STDERR_FILENO);
    }
    execve(file.c_str(), arg_pointers.data(), env_pointers.data());
    int error = errno;
    ssize_t ignored = write(report[1], &error, sizeof error);
    (void)ignored;
    _exit(127);
  }

  close(report[1]);
  if (output[1] >= 0) close(output[1]);
  int child_errno = 0;
  ssize_t got;
  do {
    got = read(report[0], &child_errno, sizeof child_errno);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  const bool exec_failed = got == static_cast<ssize_t>(sizeof child_errno);

  int result;
  if (output[0] >= 0) {
    result = CollectUntilExit(pid, output[0], *captured, detached.seconds);
    close(output[0]);
  } else {
    int status = 0;
    result = WaitBlocking(pid, status) < 0 ? -1 : DecodeWaitStatus(status);
  }
  return exec_failed ? -1 : result;
}

}  // namespace

bool LocaleIsUtf8(const System& system) {
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    locale = system.GetEnv(name).value_or("");
    if (!locale.empty()) break;
  }
  for (char& c : locale) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return locale.find("UTF-8") != std::string::npos || locale.find("UTF8") != std::string::npos;
}

std::optional<std::string> System::GetEnv(const std::string& name) const {
  auto found = env_overrides_.find(name);
  if (found != env_overrides_.end()) return found->second;
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::time_t System::Now() const {
  if (fixed_now_) return *fixed_now_;
  return std::time(nullptr);
}

std::vector<std::string> System::ChildEnvironment() const {
  std::vector<std::string> result;
  std::set<std::string> overridden;
  for (const auto& [name, value] : env_overrides_) overridden.insert(name);
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string item(*entry);
    std::string name = item.substr(0, item.find('='));
    if (overridden.count(name) == 0) result.push_back(item);
  }
  for (const auto& [name, value] : env_overrides_) {
    if (value) result.push_back(name + "=" + *value);
  }
  return result;
}

int System::RunShell(const std::string& command_line) const {
  return SpawnAndWait("/bin/sh", {"/bin/sh", "-c", command_line}, ChildEnvironment());
}

int System::RunShellCaptured(const std::string& command_line, std::string& output) const {
  output.clear();
  return SpawnAndWait("/bin/sh", {"/bin/sh", "-c", command_line}, ChildEnvironment(),
                      Detached{&output, ArchiverTimeLimit()});
}

int System::ArchiverTimeLimit() const {
  const std::optional<std::string> value = GetEnv("QPRDR_ARCHIVER_SECONDS");
  if (!value || value->empty() || value->size() > 6) return kDefaultArchiverSeconds;
  if (!std::all_of(value->begin(), value->end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return kDefaultArchiverSeconds;
  }
  const int seconds = std::stoi(*value);
  return seconds >= 1 ? seconds : kDefaultArchiverSeconds;
}

int System::RunProgram(const std::string& program, const std::vector<std::string>& args) const {
  if (program.empty()) return -1;
  std::string file = SearchPath(program, GetEnv("PATH").value_or("/usr/local/bin:/usr/bin:/bin"));
  if (file.empty()) return -1;
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  return SpawnAndWait(file, std::move(argv), ChildEnvironment());
}

long long System::FreeMemoryBytes() const {
  std::ifstream meminfo("/proc/meminfo");
  std::string line;
  while (std::getline(meminfo, line)) {
    if (line.rfind("MemAvailable:", 0) != 0) continue;
    std::istringstream fields(line.substr(13));
    long long kilobytes = 0;
    if (fields >> kilobytes) return kilobytes * 1024;
    return 0;
  }
  return 0;
}

std::string System::PrinterCommand() const {
  std::optional<std::string> printer = GetEnv("QPRDR_PRINTER");
  if (printer && !printer->empty()) return *printer;
  return "lpr";
}
