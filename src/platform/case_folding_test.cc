/*
 * Tests FoldCase on single characters of each script, and CaseVariants on every case of a folded
 * letter.
 */
#include "platform/case_folding.h"

#include <gtest/gtest.h>

namespace {

TEST(CaseFoldingTest, FoldsLatinGreekAndCyrillicCapitals) {
  struct Case {
    char32_t character, folded;
  };
  // U+00D7 sits inside the Latin-1 capital range yet folds to itself, as U+00DF and U+4E2D do.
  for (const Case& c : {Case{U'A', U'a'}, Case{U'z', U'z'}, Case{U'\u00C9', U'\u00E9'}, Case{U'\u00D7', U'\u00D7'},
                        Case{U'\u00DF', U'\u00DF'}, Case{U'\u0100', U'\u0101'}, Case{U'\u0139', U'\u013A'},
                        Case{U'\u0178', U'\u00FF'}, Case{U'\u03A3', U'\u03C3'}, Case{U'\u03C2', U'\u03C3'},
                        Case{U'\u0386', U'\u03AC'}, Case{U'\u0416', U'\u0436'}, Case{U'\u0401', U'\u0451'},
                        Case{U'\u04D0', U'\u04D1'}, Case{U'1', U'1'}, Case{U'\u4E2D', U'\u4E2D'}}) {
    EXPECT_EQ(FoldCase(c.character), c.folded) << static_cast<int>(c.character);
  }
}

TEST(CaseFoldingTest, VariantsAreEveryCaseOfAFoldedCharacter) {
  EXPECT_EQ(CaseVariants(U'e'), U"eE");
  EXPECT_EQ(CaseVariants(U'\u00E9'), U"\u00E9\u00C9");
  EXPECT_EQ(CaseVariants(U'\u03C3'), U"\u03C3\u03A3\u03C2");
  // Variants follow the folded letter in rising code point order: 'S', then the long s.
  EXPECT_EQ(CaseVariants(U's'), U"sS\u017F");
  EXPECT_EQ(CaseVariants(U'!'), U"!");
}

}  // namespace
