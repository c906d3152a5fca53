/*
 * Checks the layout's pieces and LayOutMessage against fixed rows: wrapping at words, quote
 * prefixes, tab stops, the cell widths of wide and accented letters, format=flowed reflow, very
 * long lines and kludge lines. Every wrap case goes through ExpandTabs before WrapLine, because
 * WrapLine takes lines whose tabs are already expanded.
 */
#include "reading/text_layout.h"

#include <gtest/gtest.h>

namespace {

// One wrap case. Its name becomes the test's name through the last argument of
// INSTANTIATE_TEST_SUITE_P, so it must be unique and usable as a test name.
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
  WrapLine(ExpandTabs(c.line), c.width, rows);
  EXPECT_EQ(rows, c.rows);
}

// A blank at a break is dropped: "abcde fghij" at width 5 gives two rows with no blank. A tab
// after seven columns moves only to column 8, so it becomes one blank. The accented case counts
// cells, not bytes: "ééé" is six bytes but takes three of the four cells, and the row ends before
// the blank.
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
        WrapCase{"AccentedLettersTakeOneCell", "\u00E9\u00E9\u00E9 \u00E9\u00E9", 4, {"\u00E9\u00E9\u00E9", "\u00E9\u00E9"}}),
    [](const testing::TestParamInfo<WrapCase>& info) { return info.param.name; });

TEST(TextLayoutTest, QuotePrefixes) {
  EXPECT_EQ(QuotePrefixOf("JS> text"), "JS> ");
  EXPECT_EQ(QuotePrefixOf(" AB> text"), " AB> ");
  EXPECT_EQ(QuotePrefixOf(">> text"), ">> ");
  EXPECT_EQ(QuotePrefixOf("plain text"), "");
  // "word> is not" has text before the mark, yet it is no prefix, so not every run of letters
  // ahead of '>' counts.
  EXPECT_EQ(QuotePrefixOf("word> is not"), "");
}

TEST(TextLayoutTest, FlowedSoftBreaksJoinHardBreaksStay) {
  // A line ending in a blank is soft and joins the next one, and "hard" ends its paragraph. The
  // quoted pair joins under a single "> ". "-- " keeps its own line even though it ends in a
  // blank.
  const std::vector<std::string> lines = {"one soft ", "line. ", "hard", "> quoted soft ", "> more", "-- ", "sig"};
  EXPECT_EQ(ReflowFlowed(lines),
            (std::vector<std::string>{"one soft line. hard", "> quoted soft more", "-- ", "sig"}));
}

TEST(TextLayoutTest, FlowedBodyIsReflowedThenWrapped) {
  MessageContent content;
  content.lines = {"A paragraph sent ", "as several soft ", "lines.", "", "Next."};
  content.flowed = true;
  // Reflowed, the three soft lines make one line of 39 characters, which wraps at 20 into two rows
  // of 19; the empty line stays a row. Without flowed, each of the five lines fits in 20 and stays
  // its own row.
  EXPECT_EQ(LayOutMessage(content, 20),
            (std::vector<std::string>{"A paragraph sent as", "several soft lines.", "", "Next."}));
  content.flowed = false;
  EXPECT_EQ(LayOutMessage(content, 20).size(), 5u);
}

TEST(TextLayoutTest, EveryCharacterKept) {
  // However the rows break, the text without blanks is the same.
  std::string line;
  // Every seventh word carries 24 more letters, 29 characters in all, so at widths 1 and 7 words
  // are longer than the row and must break inside. row.size() counts bytes, which equal cells for
  // this ASCII text.
  for (int i = 0; i < 500; ++i) line += "word" + std::to_string(i) + (i % 7 == 0 ? "xxxxxxxxxxxxxxxxxxxxxxxx " : " ");
  for (int width : {1, 7, 40, 79, 80}) {
    MessageContent content;
    content.lines = {line};
    std::string joined;
    for (const std::string& row : LayOutMessage(content, width)) {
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
  // 1 << 20 is 1048576 characters: 13107 full rows of 80 and a last row of the 16 left over.
  EXPECT_EQ(rows.size(), (std::size_t{1} << 20) / 80 + 1);
  EXPECT_EQ(rows.back(), std::string((1 << 20) % 80, 'x'));
}

}  // namespace

namespace {

// Head kludges come before the text and tail kludges after it, and both are left out unless
// LayOutMessage is asked for them.
TEST(TextLayoutKludgeTest, KludgesShownOnlyWhenAskedForWhereTheBodyHadThem) {
  MessageContent content;
  content.lines = {"text"};
  content.head_kludges = {"@MSGID: 1"};
  content.tail_kludges = {"SEEN-BY: 1/2"};
  EXPECT_EQ(LayOutMessage(content, 80), (std::vector<std::string>{"text"}));
  EXPECT_EQ(LayOutMessage(content, 80, true), (std::vector<std::string>{"@MSGID: 1", "text", "SEEN-BY: 1/2"}));
}

}  // namespace
