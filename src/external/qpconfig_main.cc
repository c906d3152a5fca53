// qpconfig, the setup program. The reader starts it with the program
// directory as the current directory and no arguments: it writes a new
// "QP-RDR.CFG" with working defaults when there is none, and otherwise
// reports the settings of the existing file without changing it. Run from
// a terminal, it waits for Enter so that its report can be read before
// the reader takes the screen back.
#include <unistd.h>

#include <iostream>
#include <string>

#include "external/default_config.h"
#include "platform/system.h"

int main() {
  System system;
  int status = RunSetup(system, std::cout, std::cerr);
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    std::cout << "Press Enter to continue." << std::flush;
    std::string ignored;
    std::getline(std::cin, ignored);
  }
  return status;
}
