// What the lower layers ask of the layers above them, as hooks on the run
// state: the fatal exit's clean-up of the configuration and the work
// directory, and the keys the keyboard hands on (Ctrl-C, the global keys,
// the terminal hanging up). The program entry registers them; the exit and
// the keyboard call them. An unset hook means that part is not wanted, as
// in a unit test of a single screen.
#pragma once

#include <functional>

class Program;

struct RunHooks {
  // Erases the work directory's files at an orderly exit.
  std::function<void(Program&)> erase_work_dir;
  // Writes the configuration back at an orderly exit; false when it could
  // not be written.
  std::function<bool(Program&)> save_config;
  // Ctrl-C typed, or an interrupt from outside, at a key wait.
  std::function<void(Program&)> ctrl_break;
  // A global key by its scan code (F2, F3, F4, the hot keys); true when the
  // key was taken and must not reach the screen that waits.
  std::function<bool(Program&, int scan)> global_key;
  // The terminal went away at a key wait: ends the run, never returns.
  std::function<void(Program&)> hang_up;
};
