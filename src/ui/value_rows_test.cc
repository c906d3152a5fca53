/*
 * Checks ValueRows against table cases with worked breaks, the half-full rule for blanks, the cut
 * mark, the blank filling of FilledValueRows, and the width limit on very large or odd values.
 */
#include "ui/value_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::string>;

// For "one two three four five six seven" at width 10 and two rows, the second row starts at
// "three" and text remains after it, so that row is cut to 7 cells, "three f", and given the mark.
TEST(ValueRows, BreaksAfterABlankThatFitsElseAtTheRowsEnd) {
  struct Case {
    std::string value;
    int width, most;
    Rows rows;
  } cases[] = {
      {"short", 10, 2, {"short"}},
      {"", 10, 2, {""}},
      {"exactly ten", 11, 2, {"exactly ten"}},
      {"Private mail for you and nobody else", 30, 2, {"Private mail for you and", "nobody else"}},
      {"abcdefghijklmnop", 10, 2, {"abcdefghij", "klmnop"}},
      {"one two three four five six", 10, 3, {"one two", "three four", "five six"}},
      {"one two three four five six seven", 10, 2, {"one two", "three f..."}},
      {std::string(25, 'x'), 10, 2, {std::string(10, 'x'), std::string(7, 'x') + "..."}},
      {"a  b", 2, 4, {"a  b"}},  // a width below the mark's room is widened to 4
  };
  for (const Case& c : cases) EXPECT_EQ(ValueRows(c.value, c.width, c.most), c.rows) << c.value;
  // A blank that would leave the row less than half full is not used.
  EXPECT_EQ(ValueRows("(12) " + std::string(40, 'N'), 20, 3),
            (Rows{"(12) " + std::string(15, 'N'), std::string(20, 'N'), std::string(5, 'N')}));
}

TEST(ValueRows, FilledRowsClearTheirPlace) {
  EXPECT_EQ(FilledValueRows("one two three", 8, 3), (Rows{"one two ", "three   ", "        "}));
  EXPECT_EQ(FilledValueRows("", 4, 1), (Rows{"    "}));
}

TEST(ValueRows, NoRowIsWiderThanTheWidthWhateverTheValue) {
  // 100000 blanks, a 5000-character word, and control bytes that each count as one cell.
  const std::string values[] = {std::string(100000, ' '), std::string(5000, 'N') + " end", "\x01\x1B[2J bytes"};
  for (const std::string& value : values) {
    const Rows rows = ValueRows(value, 37, 2);
    ASSERT_GE(rows.size(), 1u);
    ASSERT_LE(rows.size(), 2u);
    for (const std::string& row : rows) EXPECT_LE(row.size(), 37u);
  }
}

}  // namespace
