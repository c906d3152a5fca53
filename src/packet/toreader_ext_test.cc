/*
 * Checks ParseToReaderExt and its two queries against a sample file, then against garbage bytes, a
 * line far over the length limit and more twit lines than the cap allows.
 */
#include "packet/toreader_ext.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(ToReaderExtTest, TakesTwitsKeywordsAndAreaFlagsAndIgnoresTheRest) {
  // "TWIT" alone has no blank and is skipped, "AREA x" has no number, and the tab in "Loud\tMouth"
  // and the \x01 in the keyword are control characters that end those values.
  const ToReaderExt board = ParseToReaderExt(
      "ALIAS jdoe\r\n"
      "AREA 0 LPH\r\n"
      "area 12 aOHBRZE\r\n"
      "AREA x R\r\n"
      "TWIT  Bad Boy  \r\n"
      "twit Loud\tMouth\n"
      "KEYWORD quillpost\r\n"
      "FILTER something\r\n"
      "RESET 3\r\n"
      "TWIT\r\n"
      "KEYWORD vi\x01" "rus\r\n");
  EXPECT_EQ(board.alias, "jdoe");
  EXPECT_EQ(board.twits, (std::vector<std::string>{"Bad Boy", "Loud"}));
  EXPECT_EQ(board.keywords, (std::vector<std::string>{"quillpost", "vi"}));
  EXPECT_EQ(board.area_flags, (std::map<int, std::string>{{0, "LPH"}, {12, "aOHBRZE"}}));
  EXPECT_TRUE(IsReadOnlyArea(board, 12));
  EXPECT_FALSE(IsReadOnlyArea(board, 0));
  EXPECT_FALSE(IsReadOnlyArea(board, 7));
  // The padded, upper-case name matches because it is trimmed and letter case is ignored.
  EXPECT_TRUE(IsTwit(board, "BAD BOY                  "));
  EXPECT_FALSE(IsTwit(board, "Bad Boys"));
}

TEST(ToReaderExtTest, GarbageAndHugeLinesAreHarmless) {
  std::string garbage;
  // The 4096 bytes run through every byte value, control characters included.
  for (int i = 0; i < 4096; ++i) garbage.push_back(static_cast<char>(i * 37 % 256));
  // The megabyte keyword is cut to the line limit, and the line after it is still read.
  const std::string huge = "KEYWORD " + std::string(1 << 20, 'k') + "\r\nTWIT After\r\n";
  EXPECT_TRUE(ParseToReaderExt(garbage).twits.size() <= kMaxToReaderEntries);
  const ToReaderExt board = ParseToReaderExt(huge);
  ASSERT_EQ(board.keywords.size(), 1u);
  EXPECT_LE(board.keywords[0].size(), kToReaderLineLimit);
  EXPECT_EQ(board.twits, (std::vector<std::string>{"After"}));
  std::string many;
  // 5000 distinct twits are kept to exactly the cap.
  for (int i = 0; i < 5000; ++i) many += "TWIT name" + std::to_string(i) + "\n";
  EXPECT_EQ(ParseToReaderExt(many).twits.size(), kMaxToReaderEntries);
}

}  // namespace
