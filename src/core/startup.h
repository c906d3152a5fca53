// The edges of a run and of a packet: start-up with its start screen and
// the wait for F10, the Ctrl-Break question, and the board's welcome and
// goodbye screens around each packet.
#pragma once

class Program;

void StartUp(Program& program);
int CtrlBreakHandler(Program& program);
void ShowWelcome(Program& program);
void ShowGoodbye(Program& program);
