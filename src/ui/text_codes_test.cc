#include "ui/text_codes.h"

#include <gtest/gtest.h>

#include "platform/console.h"
#include "testing/screen_asserts.h"

namespace {

constexpr std::uint8_t kNormal = 0x07;  // the text window's own colour

struct CodeCase {
  const char* name;
  std::string code;
  std::uint8_t before;
  std::uint8_t after;
};

class TextCodeTest : public testing::TestWithParam<CodeCase> {};

TEST_P(TextCodeTest, ColoursTheAttribute) {
  const CodeCase& c = GetParam();
  ASSERT_EQ(TextCodeAt(c.code, 0), c.code.size()) << "the whole code is one";
  EXPECT_EQ(ApplyTextCode(c.code, c.before, kNormal), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextCodeTest,
    testing::Values(
        CodeCase{"BrightRed", "\x1B[1;31m", 0x17, 0x1C},
        CodeCase{"ResetGivesTheTextColour", "\x1B[0m", 0x4E, kNormal},
        CodeCase{"EmptyParametersReset", "\x1B[m", 0x4E, kNormal},
        CodeCase{"ResetThenColours", "\x1B[;44;33m", 0x0F, 0x16},
        CodeCase{"Blink", "\x1B[5m", 0x07, 0x87},
        CodeCase{"NormalIntensityAndBlinkOff", "\x1B[22;25m", 0x8F, 0x07},
        CodeCase{"DefaultColours", "\x1B[39;49m", 0x4A, 0x07},
        CodeCase{"BrightForegrounds", "\x1B[92m", 0x10, 0x1A},
        CodeCase{"BrightBackgroundsAsPlain", "\x1B[104m", 0x07, 0x17},
        CodeCase{"Reverse", "\x1B[7m", 0x1E, 0x69},
        // Colours a PC attribute cannot hold pass over their numbers:
        // 38;5;1 is not blink and then bright, 48;2;1;5;1 changes nothing.
        CodeCase{"IndexedColourSkipped", "\x1B[38;5;1;32m", 0x07, 0x02},
        CodeCase{"DirectColourSkipped", "\x1B[48;2;1;5;1m", 0x07, 0x07},
        CodeCase{"SubParametersSkipped", "\x1B[38:5:196;31m", 0x07, 0x04},
        CodeCase{"HugeParametersMeanNothing", "\x1B[99999999999999999999;65567m", 0x07, 0x07},
        CodeCase{"PrivateMarkIsNoColour", "\x1B[?1m", 0x07, 0x07},
        CodeCase{"CursorMovesColourNothing", "\x1B[5;10H", 0x1E, 0x1E},
        CodeCase{"EraseColoursNothing", "\x1B[2J", 0x1E, 0x1E},
        CodeCase{"CtrlAForeground", "\x01r", 0x17, 0x14},
        CodeCase{"CtrlAForegroundUpperCase", "\x01G", 0x0F, 0x0A},
        CodeCase{"CtrlABackground", "\x01" "4", 0x07, 0x17},
        CodeCase{"CtrlABright", "\x01h", 0x02, 0x0A},
        CodeCase{"CtrlABlink", "\x01I", 0x02, 0x82},
        CodeCase{"CtrlANormal", "\x01n", 0x9C, kNormal},
        CodeCase{"CtrlAMinusWhenBright", "\x01-", 0x0C, kNormal},
        CodeCase{"CtrlAMinusOtherwiseNothing", "\x01-", 0x04, 0x04},
        CodeCase{"CtrlAUnderscoreOnlyForBlinkOrBackground", "\x01_", 0x0C, 0x0C},
        CodeCase{"CtrlACursorCodeColoursNothing", "\x01L", 0x0C, 0x0C}),
    [](const testing::TestParamInfo<CodeCase>& info) { return info.param.name; });

TEST(TextCodeAtTest, WhereCodesEnd) {
  struct Case {
    std::string text;
    std::size_t size;
  };
  const Case cases[] = {
      {"plain", 0},
      {"\x1B", 1},                                  // a lone escape
      {"\x1B[12;4", 6},                             // cut off by the line's end
      {"\x1B[1mtext", 4},                           // ends at its final byte
      {"\x1B]0;title\x1B\\text", 11},               // OSC to its terminator
      {"\x1B]0;title\u2022text", 12},               // or to the bell, as a glyph
      {"\x1B]2;no end", 10},                        // or to the line's end
      {"\x1B(Bx", 3},                               // a character set choice
      {"\x1B" "7x", 2},                             // save the cursor
      {"\x1B\u00E9", 1},                            // an escape before a letter that is no code
      {"\x01" "A", 2},                              // Ctrl-A and a code letter
      {"\x01 ", 0},                                 // a Ctrl-A that opens no code
      {"\x1B[" + std::string(100000, '9') + "m", 100003},
  };
  for (const Case& c : cases) EXPECT_EQ(TextCodeAt(c.text, 0), c.size) << c.text;
}

TEST(TextCodesTest, WithoutTextCodesLeavesThePlainText) {
  EXPECT_EQ(WithoutTextCodes("\x1B[1;31mred\x1B[0m and \x01" "Bblue\x01N, \x1B[2Jplain \x01 x"),
            "red and blue, plain \u263A x");
  EXPECT_EQ(AttributeAfter("a\x1B[31mb\x01hc\x1B[44m", kNormal, kNormal), 0x1C);
}

// Runs of each colour go to their cells; codes take none; nothing is drawn
// outside the row's window.
TEST(TextCodesTest, WriteColouredTextColoursEachRun) {
  Console console(20, 5);
  console.SetWindow(3, 2, 12, 4);
  console.SetAttribute(0x1F);
  WriteColouredText(console, 1, 2, "ab\x1B[31mcd\x1B[5;1H\x01" "4ef\x1B[0mgh-and-more-than-fits", 0x07, 0x07);
  EXPECT_EQ(console.RowUtf8(3).substr(2, 10), "abcdefgh-a");
  EXPECT_TRUE(AllAttributes(console, 3, 3, 2, 0x07));
  EXPECT_TRUE(AllAttributes(console, 5, 3, 2, 0x04));
  EXPECT_TRUE(AllAttributes(console, 7, 3, 2, 0x14));
  EXPECT_TRUE(AllAttributes(console, 9, 3, 4, 0x07));
  EXPECT_EQ(console.GetCell(13, 3).ch, U' ') << "nothing past the window's edge";
  EXPECT_EQ(console.Attribute(), 0x1F) << "the console's own colour is kept";
}

}  // namespace
