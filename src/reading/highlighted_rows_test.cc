/*
 * Checks that matches are coloured by cell, not by byte, and that both patterns count toward the
 * rows listed as matching.
 */
#include "reading/highlighted_rows.h"

#include <gtest/gtest.h>

#include "packet/program.h"
#include "testing/test_support.h"

namespace {

TEST(HighlightedRowsTest, DrawsEveryMatchInTheMatchColour) {
  TestRig rig;
  Console& console = rig.program.console;
  console.SetWindow(3, 5, 40, 10);
  console.SetAttribute(0x1F);
  const std::vector<SearchPattern> patterns = {SearchPattern("k\xC3\xB6ln"), SearchPattern("X")};
  const HighlightedRows rows(rig.program, {"no match", "In K\xC3\xB6ln and k\xC3\xB6ln", "x"}, patterns);
  EXPECT_EQ(rows.MatchRows(), (std::vector<int>{1, 2}));
  rows.Draw(1, 2, true);
  const std::uint8_t match = MatchColour(0x1F);
  EXPECT_EQ(match, 0x71);  // never a blinking background
  // Row 2 lands on screen row 6; "In " is 3 cells, so from left 3 the first match covers 6 to 9,
  // and the second, after 12 cells, covers 15 to 18.
  for (int column : {6, 9, 15, 18}) EXPECT_EQ(console.GetCellColour(column, 6), match) << column;
  for (int column : {3, 5, 10, 14}) EXPECT_EQ(console.GetCellColour(column, 6), 0x1F) << column;
}

}  // namespace
