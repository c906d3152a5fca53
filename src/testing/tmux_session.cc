/*
 * Drives a program under a private tmux server for end-to-end terminal tests. The constructor
 * makes a private directory holding the server's socket and a status file, then starts a detached
 * session that runs the command under /bin/sh and writes its exit status to that file. Every tmux
 * call goes through Tmux, which spawns tmux on that socket with no config file and collects its
 * output and exit status; the send, capture and wait methods build on it, and the destructor kills
 * the server and removes the directory.
 */
#include "testing/tmux_session.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "exec/command_runner.h"

extern char** environ;

namespace {

// Waits sleep this long between captures or status reads.
constexpr std::chrono::milliseconds kPollInterval{50};
constexpr char kDefaultTerm[] = "tmux-256color";

// An empty PATH entry stands for the current directory, and an unset PATH falls back to
// /usr/bin:/bin.
bool ExecutableOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream directories(path != nullptr ? path : "/usr/bin:/bin");
  std::string directory;
  while (std::getline(directories, directory, ':')) {
    if (directory.empty()) directory = ".";
    if (access((directory + "/" + name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// Our environment without TMUX, so that a test run inside tmux still
// starts a server of its own.
std::vector<std::string> TmuxEnvironment() {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "TMUX=", 5) == 0 || std::strncmp(*entry, "TMUX_PANE=", 10) == 0) continue;
    variables.emplace_back(*entry);
  }
  return variables;
}

// The pointers point into strings, which must outlive them unchanged; the trailing null ends the
// array as posix_spawn expects.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Two lower-case hex digits per byte; for example, ESC gives "1b".
std::string Hex(std::string_view bytes) {
  std::string text;
  for (char c : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(c));
    text += hex;
  }
  return text;
}

// Trailing blanks are cut from every line, and every line, the last included, ends in a newline.
std::string TrimLines(const std::string& screen) {
  std::stringstream in(screen);
  std::string line;
  std::string out;
  while (std::getline(in, line)) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

}  // namespace

bool TmuxSession::Available() { return ExecutableOnPath("tmux"); }

TmuxSession::TmuxSession(const std::string& command_line, const std::string& working_dir,
                         const std::map<std::string, std::string>& environment, int columns, int rows)
    : target_("main") {
  std::string pattern = (std::filesystem::temp_directory_path() / "qp-tmux-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a directory for the tmux session");
  private_dir_ = pattern;
  // Socket and status file live in the private directory, so removing it clears both.
  socket_path_ = private_dir_ + "/socket";
  status_file_ = private_dir_ + "/status";
  std::map<std::string, std::string> variables = environment;
  // emplace keeps a TERM the caller gave; only a missing one becomes tmux-256color.
  variables.emplace("TERM", kDefaultTerm);
  // The server must keep a finished pane so that its exit status and last
  // screen can be read, and must show no status line; both are set before
  // the session starts, in the same command.
  std::vector<std::string> args = {"start-server", ";", "set-option", "-g", "status", "off", ";",
                                   "set-option", "-g", "remain-on-exit", "on", ";", "new-session", "-d",
                                   "-s", target_, "-x", std::to_string(columns), "-y", std::to_string(rows),
                                   "-c", working_dir};
  // Each variable reaches the session through -e, leaving this process's environment unchanged.
  for (const auto& [name, value] : variables) {
    args.push_back("-e");
    args.push_back(name + "=" + value);
  }
  // tmux's own record of a dead pane's status is not reliable (the pane
  // can die before the status is collected), so the shell writes it.
  args.push_back("/bin/sh -c " + ShellQuote(command_line) + "; echo $? > " + ShellQuote(status_file_));
  try {
    TmuxOrThrow(args);
  } catch (const std::runtime_error&) {
    // A constructor that throws gets no destructor call, so a server that came up and the
    // directory are removed here.
    RemoveServerAndFiles();
    throw;
  }
}

TmuxSession::~TmuxSession() { RemoveServerAndFiles(); }

void TmuxSession::RemoveServerAndFiles() {
  // A failed kill-server is ignored, so this also works when no server is running.
  Tmux({"kill-server"});
  std::error_code ignored;
  std::filesystem::remove_all(private_dir_, ignored);
}

TmuxSession::Result TmuxSession::Tmux(const std::vector<std::string>& args) const {
  // -S keeps this server on its private socket, apart from any other tmux server; -f /dev/null
  // keeps a user's configuration out.
  std::vector<std::string> argv = {"tmux", "-S", socket_path_, "-f", "/dev/null"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> env = TmuxEnvironment();
  std::vector<char*> argv_pointers = Pointers(argv);
  std::vector<char*> env_pointers = Pointers(env);

  int pipe_fds[2];
  // O_CLOEXEC keeps the pipe's own descriptors out of tmux, so only the dup2 copies survive the
  // exec; if no pipe can be made, tmux is not run and the default Result comes back.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // stdout and stderr share the pipe, so error text ends up in output; stdin is /dev/null, so tmux
  // never reads the test's input.
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  int spawned = posix_spawnp(&pid, "tmux", &actions, nullptr, argv_pointers.data(), env_pointers.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end is closed before reading, so read returns 0 once tmux and whatever
  // inherited the pipe have closed it.
  close(pipe_fds[1]);
  Result result;
  if (spawned == 0) {
    char buffer[4096];
    ssize_t count;
    while ((count = read(pipe_fds[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, count);
    int status = 0;
    // waitpid is retried whenever a signal interrupts it.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A tmux ended by a signal counts as status -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  close(pipe_fds[0]);
  return result;
}

void TmuxSession::TmuxOrThrow(const std::vector<std::string>& args) const {
  Result result = Tmux(args);
  if (result.status != 0) {
    // The message carries the tmux command's name, its status and whatever it printed.
    throw std::runtime_error("tmux " + args.front() + " failed (status " + std::to_string(result.status) +
                             "): " + result.output);
  }
}

void TmuxSession::SendKeys(std::initializer_list<std::string_view> keys) {
  std::vector<std::string> args = {"send-keys", "-t", target_};
  for (std::string_view key : keys) args.emplace_back(key);
  TmuxOrThrow(args);
}

// -l sends the text literally, so words like Enter are typed rather than taken as key names.
void TmuxSession::SendText(std::string_view text) { TmuxOrThrow({"send-keys", "-t", target_, "-l", std::string(text)}); }

void TmuxSession::SendBytes(std::string_view bytes) {
  std::vector<std::string> args = {"send-keys", "-t", target_, "-H"};
  std::string hex = Hex(bytes);
  // -H takes one hex argument per byte, so control and high bytes reach the program as they are;
  // for example, ESC [ A becomes 1b 5b 41.
  for (std::size_t i = 0; i < hex.size(); i += 2) args.push_back(hex.substr(i, 2));
  TmuxOrThrow(args);
}

void TmuxSession::Resize(int columns, int rows) {
  TmuxOrThrow({"resize-window", "-t", target_, "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

std::string TmuxSession::Capture() const {
  // The status is not checked here; whatever tmux printed, error text included, is what the
  // capture returns.
  Result result = Tmux({"capture-pane", "-p", "-t", target_});
  return TrimLines(result.output);
}

std::string TmuxSession::CaptureWithColours() const {
  // -e keeps the escape sequences for colours and attributes in the capture.
  return TrimLines(Tmux({"capture-pane", "-p", "-e", "-t", target_}).output);
}

bool TmuxSession::WaitForText(std::string_view text, std::chrono::milliseconds deadline) const {
  auto until = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    // The screen is checked before the deadline is, so even a zero deadline gets one capture.
    if (Capture().find(text) != std::string::npos) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

// True once two captures taken quiet apart are equal; each round sleeps quiet first, so the wait
// can overrun deadline by up to one quiet.
bool TmuxSession::WaitUntilStill(std::chrono::milliseconds quiet, std::chrono::milliseconds deadline) const {
  auto until = std::chrono::steady_clock::now() + deadline;
  std::string before = Capture();
  for (;;) {
    std::this_thread::sleep_for(quiet);
    std::string now = Capture();
    if (now == before) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    before = std::move(now);
  }
}

std::optional<int> TmuxSession::ExitStatusNow() const {
  std::ifstream in(status_file_);
  std::string line;
  // The line is complete once its newline is there.
  if (!std::getline(in, line) || in.eof()) return std::nullopt;
  // For example, "3\n" gives 3, while "3" alone, still being written, gave nullopt above.
  return std::atoi(line.c_str());
}

bool TmuxSession::PressThenWait(std::initializer_list<std::string_view> keys, std::string_view then) {
  // WaitForText runs with its default deadline.
  SendKeys(keys);
  return WaitForText(then);
}

bool TmuxSession::TypeThenWait(std::string_view text, std::string_view then) {
  SendText(text);
  return WaitForText(then);
}

std::optional<int> TmuxSession::WaitForExit(std::chrono::milliseconds deadline) const {
  auto until = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    // The status file is read again every 50 ms until the shell has written a whole line.
    if (std::optional<int> status = ExitStatusNow()) return status;
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(kPollInterval);
  }
}
