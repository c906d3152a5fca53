#include "app/fatal_exit.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "packet/program.h"
#include "ui/boxes.h"
#include "ui/window.h"

namespace {

constexpr ExitCodeInfo kNoMessage{"", 0, false};
constexpr char kConfigNotSaved[] = "\r\n Unable to save the configuration file. ";
constexpr int kConfigNotSavedWidth = 40;

// Marks the exit as running for as long as FatalExit is on the stack.
class ExitInProgress {
 public:
  explicit ExitInProgress(Program& program) : program_(program) { program_.exit_in_progress = true; }
  ~ExitInProgress() { program_.exit_in_progress = false; }
  ExitInProgress(const ExitInProgress&) = delete;
  ExitInProgress& operator=(const ExitInProgress&) = delete;

 private:
  Program& program_;
};

// A step of the exit that may itself lead to another exit: a key wait
// (Ctrl-C answered Y, the terminal hanging up) or the erasing, which
// enters the work directory first. The inner exit only cuts that step
// short; the exit already running finishes the clean-up with its own code.
template <class Step>
void RunExitStep(Step step) {
  try {
    step();
  } catch (const ProgramExit&) {
  }
}

void ShowExitWarning(Program& program, int width, const char* text) {
  RunExitStep([&] { ShowWarning(program, 2, width, text); });
}

// The code's message with the run's detail on a row of its own; a detail
// too wide for the box keeps its end, which names the folder.
void ShowExitMessage(Program& program, const ExitCodeInfo& info) {
  if (program.exit_detail.empty()) {
    ShowExitWarning(program, info.width, info.message);
    return;
  }
  std::string detail = program.exit_detail;
  const std::size_t room = static_cast<std::size_t>(kWarningWidest) - 2;
  if (detail.size() > room) detail = "..." + detail.substr(detail.size() - (room - 3));
  const int width = std::max(info.width, static_cast<int>(detail.size()) + 2);
  const std::string text = std::string(info.message) + "\r\n " + detail;
  RunExitStep([&] { ShowWarning(program, 3, width, text); });
}

bool InWorkDir(const Program& program) {
  if (program.WorkDir.empty()) return false;
  std::error_code error;
  return std::filesystem::equivalent(std::filesystem::current_path(error), program.WorkDir, error);
}

void CloseAllWindows(Program& program) {
  while (program.windows.Count() > 0) {
    if (CloseWindow(program) < 0) break;
  }
}

// The work directory exists only once the run has set it up; an exit
// during start-up leaves the current directory and its files alone.
void TidyWorkDir(Program& program) {
  const bool have_work_dir = !program.WorkDir.empty();
  const RunHooks& hooks = program.hooks;
  if (program.EraseWork == 1 && have_work_dir && hooks.erase_work_dir) {
    RunExitStep([&] { hooks.erase_work_dir(); });
  }

  if (hooks.save_config && !hooks.save_config()) {
    ShowExitWarning(program, kConfigNotSavedWidth, kConfigNotSaved);
  }

  std::error_code ignored;
  if ((program.EraseWork != 0 || program.UseWorkAsIs != 0) && InWorkDir(program)) {
    std::filesystem::current_path("..", ignored);
  }
  // Removing a directory only succeeds once it is empty.
  if (program.config.WipeWork != 0 && program.EraseWork != 0 && have_work_dir) {
    std::filesystem::remove(program.WorkDir, ignored);
  }
}

}  // namespace

ExitCodeInfo ExitCodeDescription(int code) {
  switch (code) {
    case ExitStatus(ExitCode::kNoMail):
      return {"\r\n There is no Mail to be found. ", 31, false};
    case ExitStatus(ExitCode::kNoControlFile):
      return {"\r\n Could not find the file CONTROL.DAT. Recheck Archive program(s) paths. ", 72, false};
    case ExitStatus(ExitCode::kNoWorkDir):
      return {"\r\n Unable to move to the working directory. ", 42, true};
    case ExitStatus(ExitCode::kNoReplyFile):
      return {"\r\n Unable to create a reply file. ", 32, false};
    case ExitStatus(ExitCode::kStopped):
      return {"", 0, true};
    case ExitStatus(ExitCode::kArchiveFailed):
      return {"\r\n Unable to Archive/Unarchive the file. ", 39, true};
    case ExitStatus(ExitCode::kUnknownArchive):
      return {"\r\n Unknown archiving method. ", 27, true};
    case ExitStatus(ExitCode::kSwitchFailed):
      return {"\r\n Fatal Error. Switch! unable to read file. ", 43, true};
    case ExitStatus(ExitCode::kNoMemory):
      return {"\r\n Unable to allocate memory for Conferences. ", 45, false};
    default:
      return kNoMessage;
  }
}

void FatalExit(Program& program, ExitCode exit_code) {
  const int code = ExitStatus(exit_code);
  if (program.exit_in_progress) throw ProgramExit{code};
  ExitInProgress exiting(program);

  program.ConferenceTable.clear();
  program.ConferenceTable.shrink_to_fit();
  program.console.SetWindow(1, 1, program.screen_info.width, program.screen_info.height);

  const ExitCodeInfo info = ExitCodeDescription(code);
  if (info.message[0] != '\0') ShowExitMessage(program, info);
  if (info.keeps_work_dir) program.EraseWork = 0;

  // Files are closed by their owners as the exception unwinds.
  CloseAllWindows(program);
  TidyWorkDir(program);

  program.console.SetWindow(1, 1, program.screen_info.width, program.screen_info.height);
  program.console.SetAttribute(program.screen_info.start_attribute);
  program.console.SetCursorShape(CursorShape::kNormal);
  program.console.Clear();
  program.terminal.Present(program.console);
  throw ProgramExit{code};
}

void EndAtOnce(Screen& screen, ExitCode status, const std::string& message) {
  screen.console.Put(message);
  screen.terminal.KeepAfterExit(message);
  screen.terminal.Present(screen.console);
  throw ProgramExit{ExitStatus(status), false};
}

void EndRunIfAskedFor(Program& program, const Status& status) {
  if (!status.ends_run()) return;
  if (status.ends_at_once()) EndAtOnce(program, status.exit_code(), status.exit_message());
  FatalExit(program, status.exit_code());
}
