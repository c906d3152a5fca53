// Pages through the shared line table TextLines in the current window,
// with its status marks, help box and caller-defined exit letters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class Program;

// Returns the exit letter, -1 for Esc, the key code of Ctrl-PgUp or
// Ctrl-PgDn, or after F1 the help box's closing key in upper case (0 for
// Esc). A `note` given stands in the status line in place of the page
// marks until the first key, so a caller's note survives the drawing of
// the page.
int ViewText(Program& program, std::string_view exit_keys, const std::vector<std::string>& help, int top, int total,
             int height, std::string_view note = {});
