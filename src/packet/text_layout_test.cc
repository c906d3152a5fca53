/*
 * Checks the layout from its pieces to whole messages. The parameterised cases run each line
 * through ExpandTabs and then WrapLine, as LayOutMessage does for a line without codes. The other
 * tests go through LayOutMessage: flowed reflow, kludge lines, very long lines, and the three ways
 * colour codes are laid out. The codes fixture holds one MessageContent that each test fills
 * before calling LayOut.
 */
#include "packet/text_layout.h"

#include <gtest/gtest.h>

namespace {

// One wrap case: `name` becomes the test's name through the lambda at the end of the
// instantiation, and `rows` is the exact output expected at `width`.
struct WrapCase {
  const char* name;
  std::string line;
  int width;
  std::vector<std::string> rows;
};

class WrapTest : public testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, WrapsAtWordsNeverCuts) {
  const WrapCase& c = GetParam();
  std::vector<std::string> rows;
  // WrapLine expects tabs already expanded, so each case expands them first, as the layout does.
  WrapLine(ExpandTabs(c.line), c.width, rows);
  EXPECT_EQ(rows, c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrapTest,
    testing::Values(
        WrapCase{"FitsAsItIs", "short line", 20, {"short line"}},
        WrapCase{"EmptyLineIsOneRow", "", 20, {""}},
        WrapCase{"BreaksAtTheLastBlankThatFits", "the quick brown fox jumps", 10, {"the quick", "brown fox", "jumps"}},
        WrapCase{"BlankRightAfterTheRow", "abcde fghij", 5, {"abcde", "fghij"}},
        WrapCase{"LongWordBreaksAtTheRowEnd", "abcdefghijkl", 5, {"abcde", "fghij", "kl"}},
        WrapCase{"QuotePrefixOnContinuations", "JS> one two three four", 12, {"JS> one two", "JS> three", "JS> four"}},
        WrapCase{"PlainQuoteMark", "> aaa bbb ccc", 9, {"> aaa bbb", "> ccc"}},
        WrapCase{"TabsToEightColumnStops", "a\tb\tc", 40, {"a       b       c"}},
        WrapCase{"TabAfterSevenColumns", "1234567\tx", 40, {"1234567 x"}},
        // A wide character that does not fit goes to the next row whole.
        WrapCase{"WideCharactersTakeTwoCells", "\u65E5\u672C\u8A9E\u65E5", 5, {"\u65E5\u672C", "\u8A9E\u65E5"}},
        // The prefix is left off a row whose character would not fit beside it.
        WrapCase{"WideCharacterAfterAQuotePrefix", ">\u65E5\u65E5", 2, {">", "\u65E5", "\u65E5"}},
        WrapCase{"AccentedLettersTakeOneCell", "\u00E9\u00E9\u00E9 \u00E9\u00E9", 4, {"\u00E9\u00E9\u00E9", "\u00E9\u00E9"}}),
    [](const testing::TestParamInfo<WrapCase>& info) { return info.param.name; });

// Up to three letters, digits or underscores may come before the '>'. In "word>" the loop stops
// after "wor", finds 'd' where '>' must be, and returns empty.
TEST(TextLayoutTest, QuotePrefixes) {
  EXPECT_EQ(QuotePrefixOf("JS> text"), "JS> ");
  EXPECT_EQ(QuotePrefixOf(" AB> text"), " AB> ");
  EXPECT_EQ(QuotePrefixOf(">> text"), ">> ");
  EXPECT_EQ(QuotePrefixOf("plain text"), "");
  EXPECT_EQ(QuotePrefixOf("word> is not"), "");
}

// "line. " ends in a blank, so "hard" joins it. "> more" has the same depth as the soft quoted
// line before it, so it joins without its mark. "-- " is the signature separator, so "sig" stays
// apart.
TEST(TextLayoutTest, FlowedSoftBreaksJoinHardBreaksStay) {
  const std::vector<std::string> lines = {"one soft ", "line. ", "hard", "> quoted soft ", "> more", "-- ", "sig"};
  EXPECT_EQ(ReflowFlowed(lines),
            (std::vector<std::string>{"one soft line. hard", "> quoted soft more", "-- ", "sig"}));
}

TEST(TextLayoutTest, FlowedBodyIsReflowedThenWrapped) {
  MessageContent content;
  content.lines = {"A paragraph sent ", "as several soft ", "lines.", "", "Next."};
  content.flowed = true;
  EXPECT_EQ(LayOutMessage(content, 20),
            (std::vector<std::string>{"A paragraph sent as", "several soft lines.", "", "Next."}));
  content.flowed = false;
  // Without flowed, each line fits in 20 cells and the empty line still takes a row, so there are
  // five rows.
  EXPECT_EQ(LayOutMessage(content, 20).size(), 5u);
}

TEST(TextLayoutTest, EveryCharacterKept) {
  // However the rows break, the text without blanks is the same.
  std::string line;
  for (int i = 0; i < 500; ++i) line += "word" + std::to_string(i) + (i % 7 == 0 ? "xxxxxxxxxxxxxxxxxxxxxxxx " : " ");
  for (int width : {1, 7, 40, 79, 80}) {
    MessageContent content;
    content.lines = {line};
    std::string joined;
    for (const std::string& row : LayOutMessage(content, width)) {
      // The text is ASCII, so bytes equal cells. Even width 1 must hold every row.
      EXPECT_LE(static_cast<int>(row.size()), width) << width;
      joined += row;
    }
    std::string expected = line;
    std::erase(expected, ' ');
    std::erase(joined, ' ');
    EXPECT_EQ(joined, expected) << width;
  }
}

TEST(TextLayoutTest, MegabyteLineWithoutBlanks) {
  MessageContent content;
  content.lines = {std::string(1 << 20, 'x')};
  const std::vector<std::string> rows = LayOutMessage(content, 80);
  // 1,048,576 bytes at 80 per row give 13,107 full rows and 16 left over, so there are 13,108
  // rows.
  EXPECT_EQ(rows.size(), (std::size_t{1} << 20) / 80 + 1);
  EXPECT_EQ(rows.back(), std::string((1 << 20) % 80, 'x'));
}

}  // namespace

namespace {

// Head kludges come before the body lines and tail kludges after them, only when `kludges` is set.
TEST(TextLayoutKludgeTest, KludgesShownOnlyWhenAskedForWhereTheBodyHadThem) {
  MessageContent content;
  content.lines = {"text"};
  content.head_kludges = {"@MSGID: 1"};
  content.tail_kludges = {"SEEN-BY: 1/2"};
  EXPECT_EQ(LayOutMessage(content, 80), (std::vector<std::string>{"text"}));
  EXPECT_EQ(LayOutMessage(content, 80, true), (std::vector<std::string>{"@MSGID: 1", "text", "SEEN-BY: 1/2"}));
}

}  // namespace

namespace {

// The three ways of laying out the codes that colour a text.
class TextLayoutCodesTest : public testing::Test {
 protected:
  static constexpr std::uint8_t kNormal = 0x07;
  LaidOutText LayOut(TextCodes codes, int width) {
    return LayOutMessage(content, LayoutOptions{.width = width, .codes = codes, .normal = kNormal});
  }
  // Each test sets this before calling LayOut.
  MessageContent content;
};

// At width 10 the codes take no cells, so "\x1B[1;31mred words" is nine cells and fits on one row.
TEST_F(TextLayoutCodesTest, ColourCodesTakeNoCellsAndEachRowKnowsItsColour) {
  content.lines = {"plain start", "\x1B[1;31mred words that \x01" "Bwrap over rows", "still blue", "\x01Nnormal"};
  const LaidOutText text = LayOut(TextCodes::kColours, 10);
  EXPECT_EQ(text.rows, (std::vector<std::string>{"plain", "start", "\x1B[1;31mred words", "that \x01" "Bwrap",
                                                 "over rows", "still blue", "\x01Nnormal"}));
  // Bright red from the third row; bright blue from where the fourth
  // row's code sets it, carried over wrapped rows and into the next line.
  EXPECT_EQ(text.row_attributes, (std::vector<std::uint8_t>{kNormal, kNormal, kNormal, 0x0C, 0x09, 0x09, 0x09}));
}

// With kShown nothing is taken as a code. At width 8 the bytes ESC [ 1 m b o l d fill the row, and
// no blank fits, so the row breaks before the second escape.
TEST_F(TextLayoutCodesTest, CodesShownTakeACellEachByteLeftOutTakeNone) {
  content.lines = {"\x1B[1mbold\x1B[0m \x01Rred"};
  const LaidOutText shown = LayOut(TextCodes::kShown, 80);
  EXPECT_EQ(shown.rows, content.lines);
  EXPECT_TRUE(shown.row_attributes.empty());
  EXPECT_EQ(LayOut(TextCodes::kShown, 8).rows.front(), "\x1B[1mbold") << "the escape takes its glyph's cell";
  EXPECT_EQ(LayOut(TextCodes::kLeftOut, 80).rows, (std::vector<std::string>{"bold red"}));
  // The width-only overload leaves codes at kLeftOut.
  EXPECT_EQ(LayOutMessage(content, 80), (std::vector<std::string>{"bold red"})) << "files get plain text";
}

// Tabs count the cells the text shows, not the bytes of its codes.
TEST_F(TextLayoutCodesTest, TabStopsIgnoreCodes) {
  // The escape takes no cells, so "ab" ends at column 2 and the tab adds six blanks to reach the
  // stop at 8.
  content.lines = {"\x1B[32mab\tc"};
  EXPECT_EQ(LayOut(TextCodes::kColours, 80).rows, (std::vector<std::string>{"\x1B[32mab      c"}));
}

}  // namespace
