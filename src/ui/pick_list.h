// A highlight bar over items already written on the screen: the packet
// list, the main menu and the bulletin list use it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct Screen;

// Returns the chosen index (0..n-1) or -1 for Esc. F1 shows `help` (a
// help box's lines) when one is given.
int PickFromList(Screen& screen, const std::vector<int>& columns, const std::vector<int>& rows, int width, int n,
                 int start, std::string_view letters, int page, const std::vector<std::string>* help = nullptr);
