#include "ui/keyboard.h"

#include <algorithm>
#include <array>

#include "core/program.h"
#include "core/program_exit.h"
#include "ui/keys.h"
#include "ui/multitasker.h"
#include "ui/screen_layers.h"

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

// The terminal went away: the run ends in order through the hook the
// program entry registered. The setup program ends without writing
// anything: only its own save writes the configuration.
[[noreturn]] void LeaveProgram(Program& program) {
  if (!program.SetupMode && program.hooks.hang_up) program.hooks.hang_up(program);
  throw ProgramExit{kExitCode, /*orderly=*/false};
}

// A change of the terminal's size is no key: the screen follows it and
// the wait goes on.
PcKey WaitForKey(Program& program) {
  for (;;) {
    YieldToMultitasker(program);
    program.terminal.Present(program.console);
    std::optional<PcKey> key = program.terminal.ReadKey();
    if (!key) LeaveProgram(program);
    if (!key->resized) return *key;
    FollowTerminalSize(program);
  }
}

}  // namespace

int HotKeyEntryForScan(int scan) {
  if (scan >= 84 && scan <= 113) return scan - 84;  // Shift-, Ctrl-, Alt-F1..F10
  if (scan >= 120 && scan <= 129) return scan - 120 + 30;  // Alt-1..Alt-9, Alt-0
  auto letter = std::find(kAltLetterScans.begin(), kAltLetterScans.end(), scan);
  if (letter != kAltLetterScans.end()) return 40 + static_cast<int>(letter - kAltLetterScans.begin());
  return -1;
}

namespace {

// What a key wait takes besides the keys: pasted characters (into a
// field being edited) and clicks (on a screen of rows to pick).
struct KeyWait {
  bool take_paste = false;
  MouseClick* click = nullptr;
};

int ReadKeyTaking(Program& program, KeyWait wait) {
  for (;;) {
    PcKey key = WaitForKey(program);
    if (key.pasted && !wait.take_paste) continue;
    if (key.clicked) {
      if (wait.click == nullptr) continue;
      *wait.click = MouseClick{key.column, key.row};
      return key::kClick;
    }
    if (key.character == kCtrlC && !program.SetupMode && program.hooks.ctrl_break) {
      // Ctrl-C typed and an interrupt from outside (the PC's Ctrl-Break)
      // both arrive here and ask the same question.
      program.hooks.ctrl_break(program);
      continue;
    }
    if (key.character != 0) return key.character;
    if (program.hooks.global_key && program.hooks.global_key(program, key.scan)) continue;
    if (IsExtendedScan(key.scan)) return 300 + key.scan;
    return key.scan;
  }
}

}  // namespace

int ReadKey(Program& program) { return ReadKeyTaking(program, KeyWait{}); }

int ReadKeyOrPaste(Program& program) { return ReadKeyTaking(program, KeyWait{.take_paste = true}); }

int ReadKeyOrClick(Program& program, MouseClick& click) { return ReadKeyTaking(program, KeyWait{.click = &click}); }

void DiscardWaitingKeys(Program& program) {
  while (program.terminal.KeyWaiting()) {
    std::optional<PcKey> key = program.terminal.ReadKey();
    if (!key) LeaveProgram(program);
    if (key->resized) FollowTerminalSize(program);
  }
}

void Pause(Program& program, int milliseconds) {
  program.terminal.Present(program.console);
  program.terminal.Sleep(milliseconds);
}
