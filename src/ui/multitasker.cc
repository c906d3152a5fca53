#include "ui/multitasker.h"

#include "ui/screen.h"

void DetectMultitasker(Screen& screen) { screen.multitasker_present = false; }

void YieldToMultitasker(Screen& screen) {
  // The terminal's read blocks until a key comes; nothing to give away.
  (void)screen;
}
