#include "ui/multitasker.h"

#include "core/program.h"

void DetectMultitasker(Program& program) { program.multitasker_present = false; }

void YieldToMultitasker(Program& program) {
  // The terminal's read blocks until a key comes; nothing to give away.
  (void)program;
}
