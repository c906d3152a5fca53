// qpconfig, the setup program. The reader starts it with the program
// directory as the current directory and no arguments. Without a
// "QP-RDR.CFG" there it writes one with working defaults. At a terminal it
// then opens its full-screen editor of every setting; without one
// (scripts, tests) it reports the settings and leaves the file as it is.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/fatal_exit.h"
#include "app/hooks.h"
#include "core/exit_code.h"
#include "core/file_places.h"
#include "packet/program.h"
#include "platform/system.h"
#include "platform/terminal_curses.h"
#include "setup/default_config.h"
#include "setup/settings_table.h"
#include "setup/setup_screens.h"

namespace {

// qpconfig's own exit statuses, as its usage text lists them; the folders
// that cannot be made end it with the reader's ExitCode::kNoFolders (73).
enum class SetupExit : int {
  kDone = 0,
  kFailed = 1,  // the file could not be read or written, or no screen to edit it on
  kUsage = 2,   // an option not understood
};

constexpr int ExitStatus(SetupExit code) { return static_cast<int>(code); }

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 24;

constexpr char kUsage[] =
    "Usage: qpconfig [--report]\n"
    "       qpconfig --help | --version\n"
    "\n"
    "The setup program of the Quillpost QWK mail reader. It works on the file\n"
    "QP-RDR.CFG of the reader's program directory: the current directory when\n"
    "QPRDR is set (the reader starts it so, when F2 is pressed and at start-up\n"
    "when the file is missing) or when the file is there; otherwise\n"
    "$XDG_CONFIG_HOME/quillpost (~/.config/quillpost).\n"
    "\n"
    "Without the file, qpconfig writes one with working defaults and creates the\n"
    "packet, reply and save directories it names (below the program directory,\n"
    "or in $XDG_DATA_HOME/quillpost for the one in ~/.config/quillpost). Then, at\n"
    "a terminal, it opens a full-screen editor of every setting: files and names,\n"
    "archivers and editor, options, the 32 colours, the 66 hot keys and the\n"
    "taglines. The file is written only when you choose Save; a damaged file or\n"
    "one of another version is replaced only when you agree. Without a terminal\n"
    "it prints the settings and leaves the file as it is.\n"
    "\n"
    "Options:\n"
    "  --report    print the settings and leave, even at a terminal\n"
    "  --help      print this text and leave\n"
    "  --version   print the version and leave\n"
    "\n"
    "Environment:\n"
    "  QPRDR           the program directory is the current directory\n"
    "  XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME, HOME\n"
    "                  the folders used otherwise\n"
    "  VISUAL, EDITOR  the editor the reader starts while EditorCommand is empty\n"
    "                  (as it is in a new configuration)\n"
    "  USER, LOGNAME   the user name a new configuration gets\n"
    "  TERM            the terminal the full-screen editor draws on\n"
    "\n"
    "Exit status: 0 done, 1 the file could not be read or written, 2 an option\n"
    "not understood, 73 the folders above cannot be made or written.\n";

struct Options {
  bool report = false;
};

// The options, or the exit status when the command line itself has been
// answered (help, version, a mistake).
std::optional<int> ParseOptions(const std::vector<std::string>& args, Options& options) {
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return ExitStatus(SetupExit::kDone);
    }
    if (arg == "--version" || arg == "-V") {
      std::cout << "qpconfig (Quillpost) " << kProductVersion << "\n";
      return ExitStatus(SetupExit::kDone);
    }
    if (arg == "--report") {
      options.report = true;
      continue;
    }
    std::cerr << "qpconfig: unknown option '" << VisibleText(arg) << "'\n"
              << "Try 'qpconfig --help' for the options.\n";
    return ExitStatus(SetupExit::kUsage);
  }
  return std::nullopt;
}

int RunScreens(System& system, const std::string& path) {
  std::optional<CursesTerminal> terminal;
  try {
    terminal.emplace();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "qpconfig: %s\n", error.what());
    return ExitStatus(SetupExit::kFailed);
  }
  if (terminal->Columns() < kScreenColumns || terminal->Rows() < kScreenRows) {
    terminal->Restore();
    std::fprintf(stderr, "qpconfig: the terminal has to be at least 80 x 24; %s is left as it is.\n",
                 kConfigFileName);
    return ExitStatus(SetupExit::kFailed);
  }
  Program program(system, *terminal);
  InstallRunHooks(program);
  int status = ExitStatus(SetupExit::kFailed);
  try {
    status = RunSetupScreens(program, path, LoadConfigFile(path));
  } catch (const ProgramExit& exit) {
    // The terminal went away: nothing is saved.
    status = exit.code;
  } catch (const std::exception& error) {
    terminal->Restore();
    std::fprintf(stderr, "qpconfig: %s\n", error.what());
    return ExitStatus(SetupExit::kFailed);
  }
  terminal->Restore();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  Options options;
  if (std::optional<int> answered = ParseOptions(args, options)) return *answered;

  System system;
  const bool interactive = !options.report && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  if (!interactive) return RunSetup(system, std::cout, std::cerr);

  const SetupConfigPath chosen = ChooseSetupConfigPath(system);
  if (!chosen.problem.empty()) {
    std::cerr << "qpconfig: " << VisibleText(chosen.problem) << "\n";
    return ExitStatus(ExitCode::kNoFolders);
  }
  const std::string& path = chosen.path;
  if (EnsureConfigFile(system, path, std::cout, std::cerr) != 0) return ExitStatus(SetupExit::kFailed);
  return RunScreens(system, path);
}
