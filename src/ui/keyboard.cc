#include "ui/keyboard.h"

#include <algorithm>
#include <array>

#include "core/exit_code.h"
#include "core/program_exit.h"
#include "ui/keys.h"
#include "ui/multitasker.h"
#include "ui/screen.h"
#include "ui/screen_layers.h"

namespace {

constexpr int kCtrlC = 3;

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
[[noreturn]] void LeaveProgram(Screen& screen) {
  if (!screen.SetupMode && screen.key_hooks.hang_up) screen.key_hooks.hang_up();
  throw ProgramExit{ExitStatus(ExitCode::kStopped), /*orderly=*/false};
}

// A change of the terminal's size is no key: the screen follows it and
// the wait goes on.
PcKey WaitForKey(Screen& screen) {
  for (;;) {
    YieldToMultitasker(screen);
    screen.terminal.Present(screen.console);
    std::optional<PcKey> key = screen.terminal.ReadKey();
    if (!key) LeaveProgram(screen);
    if (!key->resized) return *key;
    FollowTerminalSize(screen);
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

int ReadKeyTaking(Screen& screen, KeyWait wait) {
  for (;;) {
    PcKey key = WaitForKey(screen);
    if (key.pasted && !wait.take_paste) continue;
    if (key.clicked) {
      if (wait.click == nullptr) continue;
      *wait.click = MouseClick{key.column, key.row};
      return key::kClick;
    }
    if (key.character == kCtrlC && !screen.SetupMode && screen.key_hooks.ctrl_break) {
      // Ctrl-C typed and an interrupt from outside (the PC's Ctrl-Break)
      // both arrive here and ask the same question.
      screen.key_hooks.ctrl_break();
      continue;
    }
    if (key.character != 0) return key.character;
    if (screen.key_hooks.global_key && screen.key_hooks.global_key(key.scan)) continue;
    if (IsExtendedScan(key.scan)) return 300 + key.scan;
    return key.scan;
  }
}

}  // namespace

int ReadKey(Screen& screen) { return ReadKeyTaking(screen, KeyWait{}); }

int ReadKeyOrPaste(Screen& screen) { return ReadKeyTaking(screen, KeyWait{.take_paste = true}); }

int ReadKeyOrClick(Screen& screen, MouseClick& click) { return ReadKeyTaking(screen, KeyWait{.click = &click}); }

void DiscardWaitingKeys(Screen& screen) {
  while (screen.terminal.KeyWaiting()) {
    std::optional<PcKey> key = screen.terminal.ReadKey();
    if (!key) LeaveProgram(screen);
    if (key->resized) FollowTerminalSize(screen);
  }
}

void Pause(Screen& screen, int milliseconds) {
  screen.terminal.Present(screen.console);
  screen.terminal.Sleep(milliseconds);
}
