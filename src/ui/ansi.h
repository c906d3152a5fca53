// The ANSI renderer for the board's screens (welcome, news, goodbye) and
// for message lines that carry escape sequences; its escape state lives for
// the whole run, so a sequence split between two calls is completed by the
// second. AnsiColourSequence goes the other way: the escape sequence that
// selects a PC attribute, sent to the standard output stream.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/ansi_state.h"

struct Screen;

void RenderAnsi(Screen& screen, std::string_view text, bool wrap);
// The same without wrapping, for a line of a message: whatever its
// sequences say, nothing is drawn outside the console's current window and
// the screen never scrolls, so a message cannot paint over the header or
// the status line.
void RenderAnsiInWindow(Screen& screen, std::string_view text);
std::string AnsiColourText(std::uint8_t attribute);
void AnsiColourSequence(Screen& screen, std::uint8_t attribute);
