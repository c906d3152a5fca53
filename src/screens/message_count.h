// The message count screen shown when a packet is opened for the first
// time: door, extras, running message counts, while the door's indexes are
// converted.
#pragma once

class Program;

void ShowMessageCounts(Program& program);
