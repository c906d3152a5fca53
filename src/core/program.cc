/*
 * Binds the run-wide state to its platform services and fills UserInfoTable from
 * MacroNamedUserInfo.
 */
#include "core/program.h"

Program::Program(System& system_services, Terminal& terminal_device)
    : system(system_services), terminal(terminal_device), UserInfoTable(MacroNamedUserInfo()) {}
