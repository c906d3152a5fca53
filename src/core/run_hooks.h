// What the fatal exit hands to the layers above it: the clean-up of the
// work directory and the writing back of the configuration. The program
// entry registers them, each bound to its run; the exit calls them. An
// unset hook means that part is not wanted, as in a unit test of a single
// screen. (The keys the keyboard hands on are the screen's KeyHooks.)
#pragma once

#include <functional>

struct RunHooks {
  // Erases the work directory's files at an orderly exit.
  std::function<void()> erase_work_dir;
  // Writes the configuration back at an orderly exit; false when it could
  // not be written.
  std::function<bool()> save_config;
};
