// The one way a run ends. FatalExit shows the message of its exit code,
// closes every window, erases the work directory unless the code keeps it,
// writes the configuration back (both through the run's hooks, which the
// program entry registers) and then throws ProgramExit, which the
// program entry catches to restore the terminal and return the code as the
// process's exit status. Library code never calls std::exit, so whole runs
// can be driven in-process by tests. Only the top of the program ends a
// run: the layers below return a Status that says how, and this folder
// turns it into FatalExit or EndAtOnce.
#pragma once

#include <string>

#include "core/exit_code.h"
#include "core/program_exit.h"
#include "core/status.h"

class Program;
struct Screen;

[[noreturn]] void FatalExit(Program& program, ExitCode code);

// Ends the run at once with the given status, without any clean-up: the
// message is written at the cursor and kept for the user to read after the
// program has left the screen.
[[noreturn]] void EndAtOnce(Screen& screen, ExitCode status, const std::string& message);

// Ends the run the way a STATUS that ends it asks for (EndAtOnce with its
// message, or FatalExit with its code); returns when it does not end the run.
void EndRunIfAskedFor(Program& program, const Status& status);

// The exit-code table: the WARNING text of a code (empty for none), its
// width, and whether the code keeps the work directory.
struct ExitCodeInfo {
  const char* message;
  int width;
  bool keeps_work_dir;
};
ExitCodeInfo ExitCodeDescription(int code);
