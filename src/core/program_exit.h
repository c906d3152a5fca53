// How a run ends: the exception the exit paths throw and the program entry
// catches, so that library code never calls std::exit and whole runs can be
// driven in-process by tests. Everything may include it.
#pragma once

struct ProgramExit {
  int code = 0;
  // False for the program's "end at once" paths (a message file that cannot
  // be opened while reading): no clean-up, no configuration written.
  bool orderly = true;
};
