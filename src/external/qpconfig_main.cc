// qpconfig, the setup program. The reader starts it with the program
// directory as the current directory and no arguments: it writes a new
// "QP-RDR.CFG" with working defaults when there is none, and reports the
// settings. Run from a terminal, it offers to change them line by line;
// otherwise (scripts, tests) it leaves an existing file as it is.
#include <unistd.h>

#include <iostream>

#include "external/default_config.h"
#include "platform/system.h"

int main() {
  System system;
  const bool interactive = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  return RunSetup(system, std::cin, std::cout, std::cerr, interactive);
}
