// The main menu on the background screen kept from start-up, and the
// pieces every list on that background shares (the packet list uses them
// too).
#pragma once

#include <string>

class Program;
struct Screen;

void ShowBackground(Program& program);
// The list title on row 11 between light blue marks, one blank either
// side ("\x11 Menu \x10"), the title itself starting at title_column; the
// list area below it, rows 12 to the last row but one, cleared white on
// blue; and rows 1 to the last row but one made the current window.
void ShowListArea(Screen& screen, int title_column, const std::string& title);
// The menu's picture without the bar, as it stands under the screens the
// menu opens.
void DrawMainMenuScreen(Program& program);
// The chosen item 0..6, or -1 for Esc.
int ShowMainMenu(Program& program, int start);
