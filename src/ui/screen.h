// The screen part of the run state, which every function in ui/ takes: the
// terminal and the console drawn on it, the pop-up windows and redraw
// layers over it, the ANSI renderer's state, the screen's size, the
// colours and sound setting it draws with, the name on the status line
// and the hooks the keyboard hands the global keys to. Nothing in it
// belongs to a packet or a message.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/config.h"
#include "platform/console.h"
#include "platform/terminal.h"
#include "ui/ansi_state.h"
#include "ui/window_stack.h"

struct ScreenInfo {
  int width = 80;
  int height = 25;
  std::uint8_t start_attribute = 7;  // the attribute in effect at start
};

// What the keyboard hands to the layers above at a key wait. The program
// entry registers them; an unset hook means that key is not wanted, as in
// a unit test of a single screen.
struct KeyHooks {
  // Ctrl-C typed, or an interrupt from outside.
  std::function<void()> ctrl_break;
  // A global key by its scan code (F2, F3, F4, the hot keys); true when the
  // key was taken and must not reach the screen that waits.
  std::function<bool(int scan)> global_key;
  // The terminal went away: ends the run, never returns.
  std::function<void()> hang_up;
};

struct Screen {
  // `settings` is the run's configuration, read for its colours and its
  // sound switch; the screen never changes it.
  Screen(Terminal& terminal_device, const ConfigRecord& settings_in_use)
      : terminal(terminal_device), settings(settings_in_use) {}

  Terminal& terminal;
  Console console;
  WindowStack windows;
  AnsiState ansi;
  ScreenInfo screen_info;
  // Rows of the packet and conference lists at the current screen height.
  int PacketListRows = 13;
  // The screen kept from start-up: the start screen, then the background.
  std::vector<Cell> ScreenBuffer;
  bool multitasker_present = false;
  const ConfigRecord& settings;
  // The name at the right of the status line: the board's, from the
  // packet's control file (the setup program shows its file's there).
  std::string BoardName;
  KeyHooks key_hooks;
  // True in the setup program, which shares the screens: ReadKey gives
  // Ctrl-C to its caller and only F3 of the global keys acts there.
  bool SetupMode = false;

  std::uint8_t Colour(ColourSlot slot) const { return settings.Colour(slot); }
};
