// The ANSI renderer for the board's screens (welcome, news, goodbye) and
// for message lines that carry escape sequences; its escape state lives for
// the whole run, so a sequence split between two calls is completed by the
// second. AnsiColourSequence goes the other way: the escape sequence that
// selects a PC attribute, sent to the standard output stream.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

class Program;

struct AnsiState {
  bool in_escape = false;
  std::string parameter_text;  // at most 32 characters
  std::deque<int> queue;       // at most 15 entries
};

void RenderAnsi(Program& program, std::string_view text, bool wrap);
std::string AnsiColourText(std::uint8_t attribute);
void AnsiColourSequence(Program& program, std::uint8_t attribute);
