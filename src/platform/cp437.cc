#include "platform/cp437.h"

#include "platform/unicode_text.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The glyphs of bytes 0x00-0x1F as the PC screen shows them; byte 0 is an
// empty cell.
constexpr std::array<char32_t, 32> kControlGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

constexpr char32_t kHouse = 0x2302;  // byte 0x7F

// Bytes 0x80-0xFF.
constexpr std::array<char32_t, 128> kHighGlyphs = {
    // 0x80: accented letters
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    // 0x90: accented letters and currency
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    // 0xA0: accented letters and punctuation
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    // 0xB0: shades and box drawing
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    // 0xC0: box drawing
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    // 0xD0: box drawing and blocks
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0: Greek letters and mathematics
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    // 0xF0: mathematics, the small square and the no-break space
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Characters people type for a CP437 glyph that has another code point in
// the table above.
struct LookAlike {
  char32_t code_point;
  std::uint8_t byte;
};
constexpr LookAlike kLookAlikes[] = {
    {0x03B2, 0xE1},  // beta for the sharp s
    {0x03BC, 0xE6},  // Greek mu for the micro sign
    {0x2126, 0xEA},  // ohm sign
    {0x2211, 0xE4},  // n-ary summation
    {0x00F8, 0xED},  // o with stroke
    {0x2205, 0xED},  // empty set
    {0x03D5, 0xED},  // phi symbol
    {0x2208, 0xEE},  // element of
    {0x2713, 0xFB},  // check mark
};

// Fallbacks for terminals without Unicode, 32 bytes to a line.
constexpr std::string_view kFallbackLow =
    " oov*++.ooomfdd*><|!PS_|^v><L-^v";
constexpr std::string_view kFallbackHigh =
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"
    "aiounNao?--%%!<>aaaxuuukkuxkjjjk"
    "mvwtqnttmlvwtqnvvwwmmllnnjl00000"
    "aBGpSsutF0Od8fen=+><()/~o..vn2# ";
constexpr std::uint8_t kFirstLineDrawing = 0xB0;
constexpr std::uint8_t kLastLineDrawing = 0xDF;

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t byte) {
  if (byte < 0x20) return kControlGlyphs[byte];
  if (byte == 0x7F) return kHouse;
  if (byte < 0x80) return byte;
  return kHighGlyphs[byte - 0x80];
}

std::optional<std::uint8_t> UnicodeToCp437(char32_t code_point) {
  if (code_point >= 0x20 && code_point < 0x7F) return static_cast<std::uint8_t>(code_point);
  if (code_point == kHouse) return 0x7F;
  for (std::size_t i = 1; i < kControlGlyphs.size(); ++i) {
    if (kControlGlyphs[i] == code_point) return static_cast<std::uint8_t>(i);
  }
  auto high = std::find(kHighGlyphs.begin(), kHighGlyphs.end(), code_point);
  if (high != kHighGlyphs.end()) return static_cast<std::uint8_t>(0x80 + (high - kHighGlyphs.begin()));
  for (const LookAlike& look_alike : kLookAlikes) {
    if (look_alike.code_point == code_point) return look_alike.byte;
  }
  return std::nullopt;
}

FallbackGlyph Cp437Fallback(std::uint8_t byte) {
  if (byte < 0x20) return {kFallbackLow[byte], false};
  if (byte == 0x7F) return {'^', false};
  if (byte < 0x80) return {static_cast<char>(byte), false};
  bool line_drawing = byte >= kFirstLineDrawing && byte <= kLastLineDrawing;
  return {kFallbackHigh[byte - 0x80], line_drawing};
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      AppendUtf8(out, Cp437ToUnicode(byte));
    }
  }
  return out;
}

std::string Utf8ToCp437(std::string_view text, int& replaced) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    std::optional<char32_t> code_point = DecodeUtf8(text, at);
    std::optional<std::uint8_t> byte;
    if (code_point && *code_point < 0x80) byte = static_cast<std::uint8_t>(*code_point);
    if (code_point && !byte) byte = UnicodeToCp437(*code_point);
    if (!byte) {
      out += '?';
      ++replaced;
    } else {
      out += static_cast<char>(*byte);
    }
  }
  return out;
}

