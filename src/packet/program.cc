#include "packet/program.h"

// The screen is built before the configuration it reads; it keeps only the
// reference until the first drawing.
Program::Program(System& system_services, Terminal& terminal_device)
    : Screen(terminal_device, config), system(system_services) {}
