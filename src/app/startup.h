// The edges of a run and of a packet: start-up with its start screen and
// the wait for Enter, Space or F10, the Ctrl-Break question, and the board's welcome and
// goodbye screens around each packet. A board's screen is read only up to
// a bound (the status line says when it was longer), and Esc skips the
// rest of a welcome while it is drawn. The goodbye screen's wait takes a
// key or a click, shows its keys on F1 and draws the screen again at a new
// size.
#pragma once

#include <vector>

#include "core/status.h"
#include "platform/console.h"

class Program;

// The 80 x 25 start screen: the product name, the version, the doors it
// serves and the prompt to continue, on blue.
std::vector<Cell> StartScreenImage();

void StartUp(Program& program);
// Acts on what reading the configuration (or running the setup program,
// which reads it again) returned: a file of the wrong version shows its
// warning and ends the run with code 7, and any other status that ends
// the run ends it.
void EndRunIfConfigUnusable(Program& program, const Status& status);
int CtrlBreakHandler(Program& program);
void ShowWelcome(Program& program);
void ShowGoodbye(Program& program);
