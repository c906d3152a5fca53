#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace {

struct GlyphCase {
  std::uint8_t byte;
  char32_t code_point;
};

// The glyphs the program's screens rely on: frames, the start screen's
// block letters, window title marks, the tagline mark, the status glyphs.
constexpr GlyphCase kGlyphs[] = {
    {0xC9, U'\u2554'}, {0xBB, U'\u2557'}, {0xC8, U'\u255A'}, {0xBC, U'\u255D'},
    {0xCD, U'\u2550'}, {0xBA, U'\u2551'}, {0xDA, U'\u250C'}, {0xBF, U'\u2510'},
    {0xC0, U'\u2514'}, {0xD9, U'\u2518'}, {0xC4, U'\u2500'}, {0xB3, U'\u2502'},
    {0xC3, U'\u251C'}, {0xB4, U'\u2524'}, {0xC5, U'\u253C'}, {0xCE, U'\u256C'},
    {0xDB, U'\u2588'}, {0xDC, U'\u2584'}, {0xDF, U'\u2580'}, {0xDD, U'\u258C'},
    {0xDE, U'\u2590'}, {0xB0, U'\u2591'}, {0xB1, U'\u2592'}, {0xB2, U'\u2593'},
    {0xFE, U'\u25A0'}, {0x11, U'\u25C4'}, {0x10, U'\u25BA'}, {0xAE, U'\u00AB'},
    {0xAF, U'\u00BB'}, {0xFB, U'\u221A'}, {0x9E, U'\u20A7'}, {0x04, U'\u2666'},
    {0x01, U'\u263A'}, {0x02, U'\u263B'}, {0x03, U'\u2665'}, {0x07, U'\u2022'},
    {0x0D, U'\u266A'}, {0x18, U'\u2191'}, {0x19, U'\u2193'}, {0x1A, U'\u2192'},
    {0x1B, U'\u2190'}, {0x1E, U'\u25B2'}, {0x1F, U'\u25BC'}, {0x7F, U'\u2302'},
    {0x81, U'\u00FC'}, {0x82, U'\u00E9'}, {0x9B, U'\u00A2'}, {0xE1, U'\u00DF'},
    {0xE3, U'\u03C0'}, {0xF8, U'\u00B0'}, {0xFA, U'\u00B7'}, {0xFF, U'\u00A0'},
    {'A', U'A'}, {'~', U'~'}, {' ', U' '},
};

TEST(Cp437Test, BytesShowTheirPcGlyphs) {
  for (const GlyphCase& glyph : kGlyphs) {
    EXPECT_EQ(Cp437ToUnicode(glyph.byte), glyph.code_point) << "byte " << int(glyph.byte);
  }
}

TEST(Cp437Test, TypedGlyphsBecomeTheirBytes) {
  for (const GlyphCase& glyph : kGlyphs) {
    EXPECT_EQ(UnicodeToCp437(glyph.code_point), glyph.byte) << "code point " << std::hex << static_cast<std::uint32_t>(glyph.code_point);
  }
}

TEST(Cp437Test, EmptyCellIsDrawnBlank) { EXPECT_EQ(Cp437ToUnicode(0), U' '); }

// Every byte but the empty cell has its own glyph, and reading that glyph
// back gives the byte again: no two bytes share a code point.
TEST(Cp437Test, EveryByteRoundTrips) {
  std::set<char32_t> seen;
  for (int byte = 1; byte <= 255; ++byte) {
    char32_t code_point = Cp437ToUnicode(static_cast<std::uint8_t>(byte));
    EXPECT_TRUE(seen.insert(code_point).second) << "byte " << byte << " repeats a glyph";
    EXPECT_EQ(UnicodeToCp437(code_point), byte) << "byte " << byte;
  }
}

TEST(Cp437Test, LookAlikesAndMissingCharacters) {
  EXPECT_EQ(UnicodeToCp437(U'\u03B2'), 0xE1);  // beta typed for the sharp s
  EXPECT_EQ(UnicodeToCp437(U'\u03BC'), 0xE6);  // Greek mu for the micro sign
  EXPECT_EQ(UnicodeToCp437(U'\u2126'), 0xEA);  // ohm sign
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), std::nullopt);  // euro sign
  EXPECT_EQ(UnicodeToCp437(U'\u4E2D'), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'\U0001F600'), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(0x00), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(0x1B), std::nullopt);  // a control code is not a glyph
}

struct FallbackCase {
  std::uint8_t byte;
  char ch;
  bool line_drawing;
};

TEST(Cp437Test, FallbackDrawsFramesWithLineGraphics) {
  constexpr FallbackCase kCases[] = {
      {0xC9, 'l', true}, {0xBB, 'k', true}, {0xC8, 'm', true}, {0xBC, 'j', true},
      {0xCD, 'q', true}, {0xBA, 'x', true}, {0xDA, 'l', true}, {0xD9, 'j', true},
      {0xC5, 'n', true}, {0xC3, 't', true}, {0xB4, 'u', true}, {0xC1, 'v', true},
      {0xC2, 'w', true}, {0xDB, '0', true}, {0xB1, 'a', true},
      {'Q', 'Q', false}, {0x82, 'e', false}, {0xFE, '#', false}, {0x11, '<', false},
      {0x10, '>', false}, {0xAE, '<', false}, {0xAF, '>', false}, {0x00, ' ', false},
  };
  for (const FallbackCase& test : kCases) {
    FallbackGlyph glyph = Cp437Fallback(test.byte);
    EXPECT_EQ(glyph.ch, test.ch) << "byte " << int(test.byte);
    EXPECT_EQ(glyph.line_drawing, test.line_drawing) << "byte " << int(test.byte);
  }
}

// Without Unicode the frames are drawn with the terminal's line-drawing
// set, and only they: exactly the box and block bytes B0h to DFh switch
// to it (a byte just outside, such as the Greek alpha E0h or the »
// AFh, drawn in that set would show as a stray checkerboard or corner),
// and each of them names a character that set has.
TEST(Cp437Test, LineDrawingCoversExactlyTheBoxAndBlockRange) {
  constexpr std::string_view kVt100Graphics = "`abcdefghijklmnopqrstuvwxyz{|}~0";
  for (int byte = 0; byte <= 255; ++byte) {
    const FallbackGlyph glyph = Cp437Fallback(static_cast<std::uint8_t>(byte));
    EXPECT_EQ(glyph.line_drawing, byte >= 0xB0 && byte <= 0xDF) << "byte " << byte;
    if (glyph.line_drawing) {
      EXPECT_NE(kVt100Graphics.find(glyph.ch), std::string_view::npos) << "byte " << byte;
    }
  }
  EXPECT_EQ(Cp437Fallback(0xAF).ch, '>');
  EXPECT_EQ(Cp437Fallback(0xE0).ch, 'a');
  EXPECT_FALSE(Cp437Fallback(0xE0).line_drawing);
}

TEST(Cp437Test, FallbackIsAlwaysPrintableAscii) {
  for (int byte = 0; byte <= 255; ++byte) {
    char ch = Cp437Fallback(static_cast<std::uint8_t>(byte)).ch;
    EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << "byte " << byte;
  }
}

}  // namespace
