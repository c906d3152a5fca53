// Code page 437, the character set of the PC text screen, and its meeting
// with Unicode. The console keeps CP437 bytes in its cells; the curses
// terminal draws each byte as its Unicode look-alike (box drawing, block
// letters, the glyphs of the control range) and turns typed Unicode
// characters back into CP437 bytes. For a terminal that cannot show
// Unicode, every byte also has a plain fallback: a VT100 line-drawing
// character or an ASCII approximation.
//
// Used by the curses terminal (drawing) and the key decoder (input).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The Unicode code point a PC screen shows for a CP437 byte. Byte 0 (an
// empty cell) is a blank, 0x01-0x1F and 0x7F are their screen glyphs
// (smileys, card suits, arrows, the house), 0xFF the no-break space.
char32_t Cp437ToUnicode(std::uint8_t byte);

// The CP437 byte for a Unicode code point, or nullopt when code page 437
// has no such character. Code points with a glyph in the control range map
// to those bytes (U+263A gives 0x01); a few common look-alikes are accepted
// too (U+03B2 beta gives 0xE1, the sharp s).
std::optional<std::uint8_t> UnicodeToCp437(char32_t code_point);

// How to draw a CP437 byte on a terminal without Unicode: either a code of
// the VT100 special graphics set (line_drawing true: 'q' a horizontal
// line, 'x' a vertical one, 'l' a top-left corner, 'a' a checkerboard,
// '0' a solid block, ...) or a printable ASCII character.
struct FallbackGlyph {
  char ch = ' ';
  bool line_drawing = false;
};
FallbackGlyph Cp437Fallback(std::uint8_t byte);

// Code page 437 bytes as UTF-8; control bytes (below 0x20, and 0x7F) stay
// as they are, so line ends and tabs keep their meaning.
std::string Cp437ToUtf8(std::string_view text);
// UTF-8 back to code page 437: a character code page 437 lacks, and a byte
// that is not valid UTF-8, becomes '?' and is counted in `replaced`.
std::string Utf8ToCp437(std::string_view text, int& replaced);
