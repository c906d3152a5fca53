#include "ui/keyboard.h"

#include <algorithm>
#include <array>

#include "core/fatal_exit.h"
#include "core/program.h"
#include "core/startup.h"
#include "external/command_runner.h"
#include "external/setup_program.h"
#include "screens/hot_keys_screen.h"
#include "ui/keys.h"
#include "ui/multitasker.h"

namespace {

constexpr int kCtrlC = 3;
constexpr int kExitCode = 7;

// Scan codes of the extended keys that reach callers as 300 + scan code.
constexpr std::array<int, 24> kExtendedScans = {15,  59,  63,  64,  65,  66,  67,  68,  71,  72,  73,  75,
                                                77,  79,  80,  81,  82,  83,  115, 116, 117, 118, 119, 132};

// The Alt scan codes of the letters A to Z, in alphabetical order.
constexpr std::array<int, 26> kAltLetterScans = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

bool IsExtendedScan(int scan) {
  return std::find(kExtendedScans.begin(), kExtendedScans.end(), scan) != kExtendedScans.end();
}

// The terminal went away: the run ends in order. The setup program ends
// without writing anything: only its own save writes the configuration.
[[noreturn]] void LeaveProgram(Program& program) {
  if (program.SetupMode) throw ProgramExit{kExitCode, /*orderly=*/false};
  FatalExit(program, kExitCode);
}

PcKey WaitForKey(Program& program) {
  YieldToMultitasker(program);
  program.terminal.Present(program.console);
  std::optional<PcKey> key = program.terminal.ReadKey();
  if (!key) LeaveProgram(program);
  return *key;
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
      RunSetupProgram(program);
      return true;
    case key::kScanF4:
      DosShell(program);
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

int HotKeyEntryForScan(int scan) {
  if (scan >= 84 && scan <= 113) return scan - 84;  // Shift-, Ctrl-, Alt-F1..F10
  if (scan >= 120 && scan <= 129) return scan - 120 + 30;  // Alt-1..Alt-9, Alt-0
  auto letter = std::find(kAltLetterScans.begin(), kAltLetterScans.end(), scan);
  if (letter != kAltLetterScans.end()) return 40 + static_cast<int>(letter - kAltLetterScans.begin());
  return -1;
}

void RunHotKey(Program& program, int entry) {
  if (entry < 0 || entry >= kHotKeyCount) return;
  const std::string& command = program.config.HotKeyTable[entry];
  if (command.empty()) return;
  RunCommand(program, command);
}

int ReadKey(Program& program) {
  for (;;) {
    PcKey key = WaitForKey(program);
    if (key.character == kCtrlC && !program.SetupMode) {
      // Ctrl-C typed and an interrupt from outside (the PC's Ctrl-Break)
      // both arrive here and ask the same question.
      CtrlBreakHandler(program);
      continue;
    }
    if (key.character != 0) return key.character;
    if (RunGlobalKey(program, key.scan)) continue;
    if (IsExtendedScan(key.scan)) return 300 + key.scan;
    return key.scan;
  }
}

void DiscardWaitingKeys(Program& program) {
  while (program.terminal.KeyWaiting()) {
    if (!program.terminal.ReadKey()) LeaveProgram(program);
  }
}

void Pause(Program& program, int milliseconds) {
  program.terminal.Present(program.console);
  program.terminal.Sleep(milliseconds);
}
