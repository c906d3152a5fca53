#include "reading/message_list.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "packet/indexes.h"
#include "reading/reader_state.h"
#include "testing/marked_background.h"
#include "testing/screen_asserts.h"
#include "testing/test_support.h"
#include "ui/keys.h"

namespace {

std::string Field(const std::string& text, std::size_t width) {
  std::string field = text;
  field.resize(width, ' ');
  return field;
}

class MessageListTest : public testing::Test {
 protected:
  // n messages, each in its own groups, numbered 1000 + index.
  void Conference(int n) {
    state.count = n;
    state.flags.assign(n, 0);
    for (int i = 0; i < n; ++i) {
      auto group = static_cast<std::int16_t>(i);
      state.threads.records.push_back({group, group, group, group});
      state.threads.to_names.push_back(Field("TO " + std::to_string(i), 25));
      state.threads.from_names.push_back(Field("FROM " + std::to_string(i), 25));
      state.threads.subjects.push_back(Field("SUBJECT " + std::to_string(i), 25));
      state.threads.numbers.push_back(Field(std::to_string(1000 + i), 7));
    }
  }
  const Console& Screen() const { return rig.terminal.Screen(); }
  std::string Status() const { return rig.program.console.RowText(25).substr(1, 10); }

  TestRig rig;
  ReaderState state;
};

TEST_F(MessageListTest, RowLayoutAndTitle) {
  Conference(3);
  state.threads.to_names[1] = "A NAME LONGER THAN TWENTY-ONE";
  state.threads.numbers[1] = "1234567";
  state.flags[1] = kFlagRead | kFlagMarked | kFlagReplied;
  state.position = 1;
  rig.terminal.Key(key::kEsc);
  ShowMessageList(rig.program, state);

  std::string rule = "\xC4";
  auto rules = [&rule](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += rule;
    return text;
  };
  EXPECT_EQ(Screen().RowText(1).substr(3, 76), rules(3) + " Msg# " + rules(4) + " TO " + rules(17) + " FROM " +
                                                   rules(15) + " SUBJECT " + rules(12));
  EXPECT_EQ(Screen().RowText(3).substr(3, 76), "\xFBM* 123456 A NAME LONGER THAN TW FROM 1                "
                                               "SUBJECT 1            ");
  EXPECT_EQ(Screen().RowText(2).substr(3, 33), "    1000   TO 0                  ");
  EXPECT_EQ(Screen().RowText(5).substr(3, 75),
            " <Esc> - Cancel          <PgUp> - Previous Page          <PgDn> - Next Page");
  EXPECT_EQ(Screen().GetCellColour(4, 3), 0x70);
  EXPECT_EQ(Screen().GetCellColour(79, 3), 0x70);
  EXPECT_EQ(state.position, 1);
}

// At a new size the list takes the new width and the bar covers the whole
// new row; a bar that moves on leaves nothing of itself behind.
TEST_F(MessageListTest, TheBarCoversTheWholeRowAtANewSize) {
  Conference(3);
  const MarkedBackground message(rig.program);
  rig.terminal.Resize(120, 40).Key(key::kDown);
  EXPECT_THROW(ShowMessageList(rig.program, state), ScriptExhausted);
  const std::string top = Screen().RowText(1);
  const std::size_t corner = top.rfind('\xBF');
  ASSERT_NE(corner, std::string::npos);
  const int row_width = static_cast<int>(corner) + 1 - 4;  // from column 4 to the frame
  EXPECT_GT(row_width, 76);
  EXPECT_TRUE(AllAttributes(Screen(), 4, 3, row_width, 0x70));
  for (int column = 4; column < 4 + row_width; ++column) {
    EXPECT_NE(Screen().GetCellColour(column, 2), 0x70) << "column " << column;
  }
}

// The three flag columns of a row: read, marked and replied, each from its
// own bit of the message's flags, the message found through the thread
// record (the list runs in thread order, the flags in index order).
TEST_F(MessageListTest, FlagColumnsShowReadMarkedAndReplied) {
  Conference(6);
  std::reverse(state.threads.records.begin(), state.threads.records.end());
  const std::uint8_t flags[6] = {kFlagReplied, kFlagRead | kFlagReplied, 0, kFlagSaved, kFlagMarked,
                                 kFlagRead | kFlagMarked | kFlagReplied};
  for (int i = 0; i < 6; ++i) state.flags[i] = flags[i];
  rig.terminal.Key(key::kEsc);
  ShowMessageList(rig.program, state);
  // Row 2 is the first position, message index 5; row 7 is index 0.
  const char* expected[6] = {"\xFBM*", " M ", "   ", "   ", "\xFB *", "  *"};
  for (int row = 2; row <= 7; ++row) {
    EXPECT_EQ(Screen().RowText(row).substr(3, 3), expected[row - 2]) << "row " << row;
    EXPECT_EQ(Screen().RowText(row).substr(7, 6), std::to_string(1000 + 7 - row) + "  ") << "row " << row;
  }
}

TEST_F(MessageListTest, SmallConferenceGetsASmallWindowAndOnePage) {
  Conference(7);
  rig.terminal.Key(key::kPgDn).Key(key::kEsc);
  ShowMessageList(rig.program, state);
  EXPECT_EQ(state.list_page_size, 7);
  EXPECT_EQ(state.list_bottom, 10);
  EXPECT_EQ(Screen().RowText(9).substr(3, 15), " <Esc> - Cancel");
  EXPECT_EQ(Screen().RowText(10).substr(2, 3), "\xC0\xC4\xC4");
  EXPECT_EQ(Status(), "Last Page ");
  EXPECT_EQ(rig.terminal.sounds, (std::vector<int>{4, 1, 5}));  // open, refusal, close
}

TEST_F(MessageListTest, OpensOnThePageOfThePosition) {
  Conference(45);
  state.position = 23;
  rig.terminal.Key(key::kEnter);
  ShowMessageList(rig.program, state);
  EXPECT_EQ(Screen().RowText(2).substr(3, 10), "    1020  ");
  EXPECT_EQ(Screen().GetCellColour(4, 5), 0x70);  // the fourth row
  EXPECT_EQ(state.position, 23);
}

TEST_F(MessageListTest, PagingAndPicking) {
  Conference(45);
  state.position = 23;
  rig.terminal.Key(key::kPgDn).Key(key::kPgDn).Key(key::kPgUp).Key(key::kPgUp).Key(key::kPgUp);
  rig.terminal.Key(key::kDown).Key(key::kDown).Key(key::kEnter);
  ShowMessageList(rig.program, state);
  EXPECT_EQ(Status(), "First Page");
  EXPECT_EQ(state.position, 2);
}

TEST_F(MessageListTest, LastPageRefusesPgDn) {
  Conference(45);
  state.position = 40;
  rig.terminal.Key(key::kPgDn).Key(key::kUp).Key('+');
  ShowMessageList(rig.program, state);
  EXPECT_EQ(Status(), "Last Page ");
  EXPECT_EQ(state.position, 44);  // Up on the first row wraps to the page's last row
}

TEST_F(MessageListTest, EscKeepsThePosition) {
  Conference(45);
  state.position = 30;
  rig.terminal.Key(key::kDown).Key(key::kEsc);
  ShowMessageList(rig.program, state);
  EXPECT_EQ(state.position, 30);
  EXPECT_EQ(rig.program.windows.Count(), 0);
}

TEST(PickRowTest, MovesWrapsAndChooses) {
  struct Case {
    std::vector<int> keys;
    int start;
    int result;
  };
  for (const Case& c : {Case{{key::kUp, key::kEnter}, 0, 4}, Case{{key::kDown, ' '}, 4, 0},
                        Case{{key::kEnd, key::kUp, '+'}, 0, 3}, Case{{key::kHome, key::kEnter}, 3, 0},
                        Case{{'x', key::kF5, key::kEnter}, 9, 4}, Case{{key::kPgUp}, 2, kPickPageUp},
                        Case{{key::kPgDn}, 2, kPickPageDown}, Case{{key::kEsc}, 2, kPickEsc}}) {
    TestRig rig;
    for (int key : c.keys) rig.terminal.Key(key);
    rig.program.console.SetCellColour(10, 5, 0x1E);
    EXPECT_EQ(PickRow(rig.program, 10, 5, 3, 5, c.start), c.result);
    for (int row = 5; row < 10; ++row) EXPECT_NE(rig.program.console.GetCellColour(10, row), 0x70);
  }
}

// A click moves the bar to its row, a click on the bar reads it; clicks
// beside the rows (past the width, below the last) change nothing.
TEST(PickRowTest, ClicksMoveTheBarAndChoose) {
  struct Case {
    std::vector<std::pair<int, int>> clicks;  // column, row
    int start;
    int result;
  };
  for (const Case& c : {Case{{{11, 7}, {12, 7}}, 0, 2}, Case{{{9, 6}, {13, 6}, {10, 10}, {10, 5}}, 0, 0},
                        Case{{{10, 9}, {10, 8}, {11, 8}}, 2, 3}}) {
    TestRig rig;
    for (const auto& [column, row] : c.clicks) rig.terminal.Click(column, row);
    EXPECT_EQ(PickRow(rig.program, 10, 5, 3, 5, c.start), c.result) << c.clicks.size();
    EXPECT_EQ(rig.terminal.PendingKeys(), 0u);
  }
}

TEST(PickRowTest, GivesEveryRowTheFirstRowsColourBack) {
  TestRig rig;
  rig.program.console.SetCellColour(10, 5, 0x1E);
  rig.terminal.Key(key::kDown).Key(key::kEsc);
  PickRow(rig.program, 10, 5, 3, 2, 0);
  EXPECT_EQ(rig.terminal.Screen().GetCellColour(10, 6), 0x70);
  EXPECT_EQ(rig.program.console.GetCellColour(12, 6), 0x1E);
  EXPECT_EQ(rig.program.console.GetCellColour(10, 5), 0x1E);
}

// A subject longer than its column makes room for itself: the name
// columns shrink to their longest name and the subject takes the rest of
// the row, the headings moving with their columns. A whole subject from
// HEADERS.DAT is shown as far as the row goes.
TEST_F(MessageListTest, LongSubjectsTakeTheRoomTheRowHas) {
  Conference(3);
  state.threads.subjects[1] = "A subject of twenty-five!";
  state.offsets = {0x80, 0x100, 0x180};
  const std::string whole = "SUBJECT 2 and the rest of it, which HEADERS.DAT gives whole and long";
  rig.program.ExtendedHeaders[0x180].subject = whole;
  rig.program.ExtendedHeaders[0x80].subject = "Another subject that the field does not begin";
  rig.terminal.Key(key::kEsc);
  ShowMessageList(rig.program, state);

  auto rules = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "\xC4";
    return text;
  };
  EXPECT_EQ(Screen().RowText(1).substr(3, 76),
            rules(3) + " Msg# " + rules(4) + " TO " + rules(4) + " FROM " + rules(2) + " SUBJECT " + rules(38));
  EXPECT_EQ(Screen().RowText(2).substr(3, 76), "    1000   TO 0     FROM 0   " + Field("SUBJECT 0", 47));
  EXPECT_EQ(Screen().RowText(3).substr(3, 30), "    1001   TO 1     FROM 1   A");
  EXPECT_EQ(Screen().RowText(3).substr(32, 26), "A subject of twenty-five! ");
  EXPECT_EQ(Screen().RowText(4).substr(32, 47), whole.substr(0, 47));
  EXPECT_EQ(Screen().RowText(1).substr(79, 1), "\xBF");
  // The bar covers the whole row.
  EXPECT_TRUE(AllAttributes(Screen(), 4, 2, 76, 0x70));
}

}  // namespace

namespace {

// Names and subjects in the set the board named for the message, else by
// their own bytes; code page 437 names keep their glyphs.
TEST_F(MessageListTest, FieldsInTheirCharacterSets) {
  Conference(3);
  state.offsets = {0x80, 0x100, 0x180};
  state.threads.to_names[0] = "M\x81LLER";                      // code page 437
  state.threads.to_names[1] = "\xD0\x9F\xD1\x91\xD1\x82\xD1\x80";  // UTF-8, named by nothing
  state.threads.subjects[2] = "\xF0\xD2\xC9\xD7\xC5\xD4";         // KOI8-R, as HEADERS.DAT says
  rig.program.ExtendedHeaders[0x180].ftn_charset = "KOI8-R 2";
  rig.terminal.Key(key::kEsc);
  ShowMessageList(rig.program, state);
  EXPECT_NE(Screen().RowUtf8(2).find("1000   M\u00FCLLER "), std::string::npos) << Screen().RowUtf8(2);
  EXPECT_NE(Screen().RowUtf8(3).find("1001   \u041F\u0451\u0442\u0440 "), std::string::npos) << Screen().RowUtf8(3);
  EXPECT_NE(Screen().RowUtf8(4).find("\u041F\u0440\u0438\u0432\u0435\u0442"), std::string::npos) << Screen().RowUtf8(4);
}

}  // namespace
