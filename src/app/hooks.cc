#include "app/hooks.h"

#include <string>

#include "app/fatal_exit.h"
#include "app/startup.h"
#include "core/config.h"
#include "core/config_file.h"
#include "exec/command_runner.h"
#include "exec/setup_program.h"
#include "packet/program.h"
#include "packet/work_dir.h"
#include "screens/hot_keys_screen.h"
#include "ui/keyboard.h"
#include "ui/keys.h"

namespace {

void RunHotKey(Program& program, int entry) {
  if (entry < 0 || entry >= kHotKeyCount) return;
  const std::string& command = program.config.HotKeyTable[entry];
  if (command.empty()) return;
  EndRunIfAskedFor(program, RunCommand(CommandPartsOf(program), command).status);
}

// Runs a global key's action; false when the scan code is not a global key.
bool RunGlobalKey(Program& program, int scan) {
  if (scan == key::kScanF3) {
    ShowHotKeys(program);
    return true;
  }
  // In the setup program the other global keys do nothing: it is itself
  // what F2 starts, and it runs no commands.
  if (program.SetupMode) return scan == key::kScanF2 || scan == key::kScanF4 || HotKeyEntryForScan(scan) >= 0;
  switch (scan) {
    case key::kScanF2:
      EndRunIfConfigUnusable(program, RunSetupProgram(OutsideProgramPartsOf(program)));
      return true;
    case key::kScanF4:
      DosShell(OutsideProgramPartsOf(program));
      return true;
    default:
      break;
  }
  int entry = HotKeyEntryForScan(scan);
  if (entry < 0) return false;
  RunHotKey(program, entry);
  return true;
}

}  // namespace

void InstallRunHooks(Program& program) {
  RunHooks& hooks = program.hooks;
  hooks.erase_work_dir = [&program] { EndRunIfAskedFor(program, EraseWorkDir(program)); };
  hooks.save_config = [&program] { return WriteConfig(ConfigFilePartsOf(program)) != 0; };
  KeyHooks& keys = program.key_hooks;
  keys.ctrl_break = [&program] { CtrlBreakHandler(program); };
  keys.global_key = [&program](int scan) { return RunGlobalKey(program, scan); };
  keys.hang_up = [&program] { FatalExit(program, ExitCode::kStopped); };
}
