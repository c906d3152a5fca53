#include "packet/message_content.h"

#include <gtest/gtest.h>

namespace {

struct DecodeCase {
  const char* name;
  std::string body;
  bool utf8;  // the board marked the body UTF-8
  std::vector<std::string> lines;
};

class DecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, LinesAsWritten) {
  const DecodeCase& c = GetParam();
  ExtendedHeader traits;
  traits.utf8 = c.utf8;
  EXPECT_EQ(DecodeMessageContent(c.body, traits).lines, c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeTest,
    testing::Values(
        DecodeCase{"QwkLineEnds", "one\xE3two\xE3", false, {"one", "two"}},
        DecodeCase{"BlockFillIsNoLine", "one\xE3tail" + std::string(100, ' '), false, {"one", "tail"}},
        DecodeCase{"LineFeedsWithoutE3", "one\r\ntwo\nthree", false, {"one", "two", "three"}},
        DecodeCase{"Cp437Glyphs", "\x01 \xB0\xE3", false, {"\u263A \u2591"}},
        DecodeCase{"TabsStay", "a\tb\xE3", false, {"a\tb"}},
        DecodeCase{"CtrlACodesGo", "\x01" "Ared\x01Nx\xE3", false, {"redx"}},
        DecodeCase{"CutAtZeroByte", std::string("ab\0cd\xE3", 6), false, {"ab"}},
        DecodeCase{"Utf8Detected", "euro \xE2\x82\xAC\n", false, {"euro \u20AC"}},
        DecodeCase{"Utf8MarkedE3IsALetter", "\xE3\x81\x82\n", true, {"\u3042"}},
        // A stray byte of a body said to be UTF-8 shows as its PC glyph.
        DecodeCase{"InvalidUtf8ShowsWhatItCan", "ok \xFF\x80 ok\n", true, {"ok \u00A0\u00C7 ok"}},
        DecodeCase{"ControlsInUtf8AreGlyphs", "a\x1B[1mb\n", true, {"a\u2190[1mb"}},
        DecodeCase{"C1ControlsNeverPass", "a\xC2\x9B" "2Jb\n", true, {"a?2Jb"}}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

TEST(MessageContentTest, MacrosOnlyOnLinesWithTwoAtSigns) {
  const MacroExpander expand = [](std::string& line) { line += "!"; };
  EXPECT_EQ(DecodeMessageContent("@a@\xE3@b\xE3", {}, expand).lines, (std::vector<std::string>{"@a@!", "@b"}));
}

TEST(MessageContentTest, FlowedFromHeadersDatOrContentType) {
  EXPECT_FALSE(DecodeMessageContent("a \nb\n", {}).flowed);
  ExtendedHeader traits;
  traits.flowed = true;
  EXPECT_TRUE(DecodeMessageContent("a \nb\n", traits).flowed);
  EXPECT_TRUE(DecodeMessageContent("a \nb\n", ParseHeadersDat("[80]\nFormat: flowed\n").at(0x80)).flowed);
  traits = {};
  traits.content_type = "text/plain; charset=UTF-8; Format=\"Flowed\"";
  EXPECT_TRUE(DecodeMessageContent("a \nb\n", traits).flowed);
}

}  // namespace
