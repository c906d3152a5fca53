// A harness for end-to-end tests that drive a real program in a real
// terminal: the command runs in a detached tmux session of its own (its
// own server socket in a private directory, so tests can run side by
// side), keys are sent to it as a user would type them, and the screen is
// read back as text.
//
// Tests check TmuxSession::Available() first and skip when tmux is not
// installed. Waiting is always bounded by a generous deadline; running
// into it is a test failure, never a timing measurement.
#pragma once

#include <chrono>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TmuxSession {
 public:
  static constexpr std::chrono::milliseconds kDefaultDeadline{20000};

  // True when a tmux program can be found on PATH.
  static bool Available();

  // Starts command_line (run by the shell) in working_dir in a new session
  // of columns x rows with no status line. environment adds to (or
  // overrides) the variables the command sees; TERM is tmux-256color
  // unless environment names another. Throws std::runtime_error when tmux
  // cannot start the session.
  TmuxSession(const std::string& command_line, const std::string& working_dir,
              const std::map<std::string, std::string>& environment = {}, int columns = 80, int rows = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys by tmux's names: "F10", "Escape", "Enter", "Up", "C-c", "M-a",
  // "S-F1", "NPage"; each is sent as the terminal would send it.
  void SendKeys(std::initializer_list<std::string_view> keys);
  // Text typed literally.
  void SendText(std::string_view text);
  // Raw bytes, such as an escape sequence of a particular terminal.
  void SendBytes(std::string_view bytes);

  // Changes the terminal's size, as a user dragging the window would.
  void Resize(int columns, int rows);

  // The visible screen, one line per row, trailing blanks removed.
  std::string Capture() const;
  // The same with the escape sequences that set each run's colours
  // (tmux's own choice of sequences: "\x1B[91m\x1B[44m").
  std::string CaptureWithColours() const;
  // Waits until the screen shows text; false when the deadline passed.
  bool WaitForText(std::string_view text, std::chrono::milliseconds deadline = kDefaultDeadline) const;
  // Waits until the screen stays the same for `quiet` (a screen being
  // drawn can show its first rows before the others); false when the
  // deadline passed.
  bool WaitUntilStill(std::chrono::milliseconds quiet = std::chrono::milliseconds(200),
                      std::chrono::milliseconds deadline = kDefaultDeadline) const;
  // Keys (by tmux's names) or typed text, then a wait for the text they
  // should bring up.
  bool PressThenWait(std::initializer_list<std::string_view> keys, std::string_view then);
  bool TypeThenWait(std::string_view text, std::string_view then);
  // Waits for the command to end and returns its exit status (128 + the
  // signal number when a signal ended it); nullopt when it still runs at
  // the deadline.
  std::optional<int> WaitForExit(std::chrono::milliseconds deadline = kDefaultDeadline) const;

 private:
  struct Result {
    int status = -1;
    std::string output;
  };
  Result Tmux(const std::vector<std::string>& args) const;
  void TmuxOrThrow(const std::vector<std::string>& args) const;
  std::optional<int> ExitStatusNow() const;
  void RemoveServerAndFiles();

  std::string target_;
  // A private directory holds the server's socket, so that sessions never
  // meet and nothing is left behind, and the file the exit status goes to.
  std::string private_dir_;
  std::string socket_path_;
  std::string status_file_;
};
