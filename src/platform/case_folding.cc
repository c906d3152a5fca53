#include "platform/case_folding.h"

namespace {

// The characters CaseVariants looks through: everything the folding knows.
constexpr char32_t kLastFolded = 0x052F;

bool Between(char32_t c, char32_t low, char32_t high) { return c >= low && c <= high; }

// Pairs of capital and small letter side by side, the capital first at an
// even (or, with `odd`, an odd) code point.
bool PairedCapital(char32_t c, char32_t low, char32_t high, bool odd) {
  return Between(c, low, high) && (c % 2 == 1) == odd;
}

char32_t FoldLatin(char32_t c) {
  if (Between(c, 'A', 'Z')) return c + 32;
  if (c == 0xB5) return 0x3BC;  // micro sign: mu
  if (Between(c, 0xC0, 0xDE) && c != 0xD7) return c + 32;
  if (PairedCapital(c, 0x100, 0x12F, false) || PairedCapital(c, 0x132, 0x137, false) ||
      PairedCapital(c, 0x14A, 0x177, false) || PairedCapital(c, 0x139, 0x148, true) ||
      PairedCapital(c, 0x179, 0x17E, true)) {
    return c + 1;
  }
  if (c == 0x178) return 0xFF;  // Ÿ
  if (c == 0x17F) return 's';   // long s
  return c;
}

char32_t FoldGreek(char32_t c) {
  if (c == 0x386) return 0x3AC;
  if (Between(c, 0x388, 0x38A)) return c + 37;
  if (c == 0x38C) return 0x3CC;
  if (Between(c, 0x38E, 0x38F)) return c + 63;
  if (Between(c, 0x391, 0x3A1) || Between(c, 0x3A3, 0x3AB)) return c + 32;
  if (c == 0x3C2) return 0x3C3;  // final sigma
  return c;
}

char32_t FoldCyrillic(char32_t c) {
  if (Between(c, 0x400, 0x40F)) return c + 80;
  if (Between(c, 0x410, 0x42F)) return c + 32;
  if (PairedCapital(c, 0x460, 0x481, false) || PairedCapital(c, 0x48A, 0x4BF, false) ||
      PairedCapital(c, 0x4C1, 0x4CE, true) || PairedCapital(c, 0x4D0, 0x52F, false)) {
    return c + 1;
  }
  if (c == 0x4C0) return 0x4CF;
  return c;
}

}  // namespace

char32_t FoldCase(char32_t c) {
  if (c < 0x370) return FoldLatin(c);
  if (c < 0x400) return FoldGreek(c);
  if (c <= kLastFolded) return FoldCyrillic(c);
  return c;
}

std::u32string CaseVariants(char32_t folded) {
  std::u32string variants(1, folded);
  for (char32_t c = 0; c <= kLastFolded; ++c) {
    if (c != folded && FoldCase(c) == folded) variants.push_back(c);
  }
  return variants;
}
