// The main menu on the background screen kept from start-up.
#pragma once

class Program;

void ShowBackground(Program& program);
// The chosen item 0..6, or -1 for Esc.
int ShowMainMenu(Program& program, int start);
