// The edges of a run and of a packet: start-up with its start screen and
// the wait for Enter, Space or F10, the Ctrl-Break question, and the board's welcome and
// goodbye screens around each packet. A board's screen is read only up to
// a bound (the status line says when it was longer), and Esc skips the
// rest of a welcome while it is drawn.
#pragma once

#include <vector>

#include "platform/console.h"

class Program;

// The 80 x 25 start screen: the product name, the version, the doors it
// serves and the prompt to continue, on blue.
std::vector<Cell> StartScreenImage();

void StartUp(Program& program);
int CtrlBreakHandler(Program& program);
void ShowWelcome(Program& program);
void ShowGoodbye(Program& program);
