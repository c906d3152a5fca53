// The colour parameters of ANSI "m" sequences as a PC text attribute takes
// them (bits 0-2 foreground, 3 intensity, 4-6 background, 7 blink). Shared
// by the ANSI renderer of the board's screens (ui/ansi) and the colour
// codes of message text (ui/text_codes). A plain function of values.
#pragma once

#include <cstdint>

// One parameter applied to an attribute: 0 light grey on black, 1 bright,
// 2 not bright, 4 blue (the PC's underline), 5 and 6 blink, 7 colours
// swapped, 8 foreground as the background, 30-37 and 40-47 the ANSI
// colours; values without a meaning change nothing.
std::uint8_t ApplyColourParameter(std::uint8_t attribute, int value);
