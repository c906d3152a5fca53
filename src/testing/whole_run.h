// The directories of a whole in-process run of the reader, for the tests
// that start RunProgram: below a temporary root, "start" (made current, the
// work directory goes below it) and the program directory "prog/" (named
// by QPRDR), with the directories of the setup program's default
// configuration created.
#pragma once

#include "core/config.h"
#include "platform/system.h"
#include "testing/test_support.h"

// Returns the default configuration for root/"prog/"; writing it into the
// program directory is left to the test, which may change it first.
ConfigRecord PrepareWholeRun(const TempDir& root, System& system);
