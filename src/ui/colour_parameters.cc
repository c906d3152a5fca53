/*
 * Applies one ANSI colour parameter to a PC text attribute; kAnsiToPc turns ANSI's colour order
 * into the PC's.
 */
#include "ui/colour_parameters.h"

namespace {

// ANSI colour numbers (black, red, green, yellow, blue, magenta, cyan,
// white) as PC colour numbers.
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

std::uint8_t ApplyColourParameter(std::uint8_t attribute, int value) {
  const int foreground = attribute & 0x07;
  const int background = (attribute >> 4) & 0x07;
  switch (value) {
    case 0:
      return 7;
    case 1:
      return attribute | 0x08;
    case 2:
      return attribute & ~0x08;
    case 4:
      return (attribute & ~0x07) | 1;
    case 5:
    case 6:
      return attribute | 0x80;
    case 7:
      // Swaps the 3-bit colours and keeps intensity and blink (0x88): 0x1E has foreground 6 and
      // background 1 and becomes 0x08 | 0x60 | 0x01 = 0x69.
      return (attribute & 0x88) | (foreground << 4) | background;
    case 8:
      return (attribute & ~0x07) | background;
    default:
      break;
  }
  if (value >= 30 && value <= 37) return (attribute & ~0x07) | kAnsiToPc[value - 30];
  if (value >= 40 && value <= 47) return (attribute & ~0x70) | (kAnsiToPc[value - 40] << 4);
  return attribute;
}
