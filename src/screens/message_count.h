// The message count screen shown when a packet is opened for the first
// time: door, extras, running message counts, while the door's indexes are
// converted. At the end it waits for a key or a click; F1 shows the keys
// and a new size draws the window again with its last figures.
#pragma once

#include "core/status.h"

class Program;

// Returns the status that ends the run at once when an index or the
// message file cannot be opened for the conversion.
Status ShowMessageCounts(Program& program);
