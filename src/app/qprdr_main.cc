// The reader's program entry: sets up the real terminal, runs the program
// and gives the terminal back before the process ends with the run's exit
// status. Everything else happens in RunProgram.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "app/fatal_exit.h"
#include "app/named_packet.h"
#include "app/program_entry.h"
#include "app/reader_options.h"
#include "core/exit_code.h"
#include "platform/system.h"
#include "platform/terminal_curses.h"

namespace {


int RunOnTerminal(const std::vector<std::string>& args, System& system, CursesTerminal& terminal) {
  try {
    return RunProgram(args, system, terminal);
  } catch (const ProgramExit& exit) {
    // RunProgram turns FatalExit into its status; this is the safety net.
    return exit.code;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  // Help, version and words that are no switches are answered before the
  // terminal, the configuration or the work directory are touched.
  const ReaderCommandLine command_line = ParseReaderCommandLine(args);
  switch (command_line.request) {
    case ReaderRequest::kHelp:
      std::fputs(ReaderUsage().c_str(), stdout);
      return 0;
    case ReaderRequest::kVersion:
      std::fputs(ReaderVersion().c_str(), stdout);
      return 0;
    case ReaderRequest::kUnknown:
      std::fputs(ReaderUnknownOption(command_line.word).c_str(), stderr);
      return ExitStatus(ExitCode::kUsage);
    case ReaderRequest::kRun:
      break;
  }
  const std::string named_packet = NamedPacketPath(args);
  if (!named_packet.empty()) {
    const std::string problem = NamedPacketProblem(named_packet);
    if (!problem.empty()) {
      std::fprintf(stderr, "%s\n", problem.c_str());
      return ExitStatus(ExitCode::kNamedPacket);
    }
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fputs("qprdr: needs a terminal\n", stderr);
    return ExitStatus(ExitCode::kNoTerminal);
  }
  System system;
  std::optional<CursesTerminal> terminal;
  try {
    terminal.emplace();
  } catch (const std::exception& error) {
    // An unknown terminal type, or one that cannot be set up.
    std::fprintf(stderr, "qprdr: %s\n", error.what());
    return ExitStatus(ExitCode::kNoTerminal);
  }
  int status = ExitStatus(ExitCode::kNoMemory);
  try {
    status = RunOnTerminal(args, system, *terminal);
  } catch (const std::exception& error) {
    terminal->Restore();
    std::fprintf(stderr, "qprdr: %s\n", error.what());
    return ExitStatus(ExitCode::kNoMemory);
  }
  terminal->Restore();
  return status;
}
