/*
 * Checks PickFromList against six items written in a fixed colour, in two columns of three, with a
 * page of 3. The case tables feed each key or click script to a fresh TestRig. They require the
 * expected pick and no input left over, so the picker must stop exactly on the choosing key.
 * Further tests check duplicate and missing letters and that the bar only recolours cells.
 */
#include "ui/pick_list.h"

#include <gtest/gtest.h>

#include "testing/screen_asserts.h"
#include "testing/test_support.h"
#include "ui/keys.h"

namespace {

constexpr std::uint8_t kNormal = 0x1F;
constexpr std::uint8_t kBar = 0x70;
constexpr int kWidth = 8;

// Six items in two columns of three: items 0-2 at column 10, 3-5 at 40.
class PickListTest : public ::testing::Test {
 protected:
  PickListTest() {
    Console& c = rig.program.console;
    c.SetAttribute(kNormal);
    // Each label is padded to eight characters, exactly kWidth, so the bar covers the whole
    // written text.
    for (int i = 0; i < 6; ++i) c.WriteAt(columns[i], rows[i], "Item " + std::to_string(i) + "  ");
  }
  int Pick(std::vector<int> keys, int start, std::string_view letters = "ABCDEF", int page = 3) {
    for (int k : keys) rig.terminal.Key(k);
    return PickFromList(rig.program, columns, rows, kWidth, 6, start, letters, page);
  }
  bool ItemHas(const Console& c, int item, std::uint8_t colour) {
    return AllAttributes(c, columns[item], rows[item], kWidth, colour);
  }
  std::vector<int> columns{10, 10, 10, 40, 40, 40};
  std::vector<int> rows{5, 6, 7, 5, 6, 7};
  TestRig rig;
};

TEST_F(PickListTest, KeysMoveTheBarAndChoose) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    int start;
    int chosen;
  };
  // Expected picks follow the picker's rules: starts of -3 and 9 are clamped to 0 and 5, Right
  // from 1 gives 4, Left from 1 stays, and 'z', F5 and the page keys change nothing.
  const Case cases[] = {
      {"enter", {key::kEnter}, 2, 2},
      {"space", {' '}, 4, 4},
      {"plus", {'+'}, 1, 1},
      {"esc", {key::kDown, key::kEsc}, 0, -1},
      {"down", {key::kDown, key::kDown, key::kEnter}, 0, 2},
      {"up wraps to last", {key::kUp, key::kEnter}, 0, 5},
      {"down wraps to first", {key::kDown, key::kEnter}, 5, 0},
      {"home", {key::kHome, key::kEnter}, 4, 0},
      {"end", {key::kEnd, key::kEnter}, 1, 5},
      {"right by a page", {key::kRight, key::kEnter}, 1, 4},
      {"left by a page", {key::kLeft, key::kEnter}, 5, 2},
      {"left in the first column", {key::kLeft, key::kEnter}, 1, 1},
      {"right in the last column", {key::kRight, key::kEnter}, 4, 4},
      {"start below zero", {key::kEnter}, -3, 0},
      {"start beyond the end", {key::kEnter}, 9, 5},
      {"letter", {'c'}, 0, 2},
      {"upper-case letter", {'E'}, 0, 4},
      {"unknown letter", {'z', key::kEnter}, 3, 3},
      {"function and page keys", {key::kF5, key::kPgDn, key::kPgUp, key::kCtrlHome, key::kEnter}, 3, 3},
  };
  for (const Case& test : cases) {
    TestRig local;
    for (int k : test.keys) local.terminal.Key(k);
    EXPECT_EQ(PickFromList(local.program, columns, rows, kWidth, 6, test.start, "ABCDEF", 3), test.chosen)
        << test.name;
    EXPECT_EQ(local.terminal.PendingKeys(), 0u) << test.name;
  }
}

// A click moves the bar to the item under it, a click on the bar picks
// it; clicks beside the items change nothing.
TEST_F(PickListTest, ClicksMoveTheBarAndPick) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> clicks;  // column, row
    int start;
    int chosen;
  };
  // Item 4 spans columns 40..47 on row 6, so {47, 6} is on it, while {18, 6} is just past item 1;
  // in the last case the bar goes 1, 2, 3 and the third click picks 3.
  const Case cases[] = {
      {"click then click again", {{42, 6}, {47, 6}}, 0, 4},
      {"click on the bar", {{10, 5}}, 0, 0},
      {"beside the item, then the bar", {{18, 6}, {9, 5}, {30, 5}, {40, 4}, {11, 5}}, 0, 0},
      {"moved twice", {{10, 7}, {40, 5}, {41, 5}}, 1, 3},
  };
  for (const Case& test : cases) {
    TestRig local;
    for (const auto& [column, row] : test.clicks) local.terminal.Click(column, row);
    EXPECT_EQ(PickFromList(local.program, columns, rows, kWidth, 6, test.start, "ABCDEF", 3), test.chosen)
        << test.name;
    EXPECT_EQ(local.terminal.PendingKeys(), 0u) << test.name;
  }
}

// 'a' is upper-cased, and the last of the two A's, index 3, wins.
TEST_F(PickListTest, LastDuplicateLetterWins) { EXPECT_EQ(Pick({'a'}, 0, "ABCA"), 3); }

TEST_F(PickListTest, EmptyLettersLeaveOnlyMovementKeys) {
  // With no letters every letter is ignored, so only Esc or Enter ends these scripts.
  EXPECT_EQ(Pick({'a', 'b', key::kDown, key::kEsc}, 0, ""), -1);
  EXPECT_EQ(Pick({'a', key::kDown, key::kEnter}, 0, ""), 1);
}

TEST_F(PickListTest, BarRecoloursWithoutRewriting) {
  rig.terminal.Key(key::kDown);
  // After Down the script runs out while the picker waits, so the screen is checked as it stands
  // mid-pick.
  EXPECT_THROW(Pick({}, 0), ScriptExhausted);
  const Console& shown = rig.terminal.Screen();
  EXPECT_TRUE(ItemHas(shown, 1, kBar));
  EXPECT_TRUE(ItemHas(shown, 0, kNormal));
  EXPECT_EQ(TextAt(shown, 10, 6, kWidth), "Item 1  ");
  EXPECT_EQ(shown.GetCellColour(10 + kWidth, 6), 7);  // only the bar's width
}

TEST_F(PickListTest, LeavingAnItemGivesItTheFirstItemsColour) {
  // Right (page 3) takes the bar from item 0 to item 3 and Left brings it back; leaving item 3
  // paints it in item 0's colour, so all six items end in kNormal.
  rig.program.console.SetCellColour(40, 5, 0x2E);  // item 3 starts in another colour
  EXPECT_EQ(Pick({key::kRight, key::kLeft, key::kEnter}, 0), 0);
  const Console& c = rig.program.console;
  for (int item = 0; item < 6; ++item) EXPECT_TRUE(ItemHas(c, item, kNormal)) << item;
}

TEST_F(PickListTest, ChosenItemIsShownInItsNormalColour) {
  EXPECT_EQ(Pick({key::kDown, key::kEnter}, 0), 1);
  EXPECT_TRUE(ItemHas(rig.program.console, 1, kNormal));
}

}  // namespace
