// The search's dialog and its list of messages found at a new size: the
// dialog stands again with its choices and the text typed so far, which
// the search then takes whole, F1 over it showing its keys; the list is as
// tall as the screen allows, its bar on the message it was on.
#include "reading/search_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packet/qwk_header.h"
#include "packet/reply_file.h"
#include "testing/marked_background.h"
#include "testing/screen_asserts.h"
#include "testing/test_support.h"
#include "ui/keys.h"

namespace {

TEST(SearchDialogTest, KeepsTheTypedTextAndItsChoicesAtANewSize) {
  struct Size {
    int columns, rows;
  };
  for (const Size size : {Size{120, 40}, Size{200, 60}, Size{80, 24}}) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    for (const bool with_help : {false, true}) {
      TestRig rig;
      const MarkedBackground message(rig.program);
      SearchRequest request;
      rig.terminal.Type("lun").Key(key::kF6);
      if (with_help) rig.terminal.Key(key::kF1);
      rig.terminal.Resize(size.columns, size.rows);
      EXPECT_THROW(AskSearchRequest(rig.program, request), ScriptExhausted);
      const Console& shown = rig.terminal.Screen();
      // The dialog's inside starts at column 9, row 9; on 24 rows the help
      // box stands over it.
      if (!with_help || size.rows > 25) {
        EXPECT_EQ(TextAt(shown, 10, 10, 9), "Find: lun");
        EXPECT_EQ(TextAt(shown, 10, 13, 18), "<F6> Look in: Text");
      }
      EXPECT_TRUE(ShowsBackgroundRow(shown, 3));
      EXPECT_EQ(rig.terminal.ScreenText().find(SearchHelp()[0]) != std::string::npos, with_help);
    }
    TestRig rig;
    SearchRequest request;
    rig.terminal.Type("lun").Resize(size.columns, size.rows).Type("ch").Key(key::kEnter);
    EXPECT_TRUE(AskSearchRequest(rig.program, request));
    EXPECT_EQ(request.text, "lunch");
  }
}

// Thirty messages found in conference 5, numbered 100 on, "Subject 0" on.
std::vector<SearchHit> ThirtyHits() {
  std::vector<SearchHit> hits(30);
  for (int i = 0; i < 30; ++i) {
    hits[i].slot = 5;
    hits[i].header.fill(' ');
    SetHeaderField(hits[i].header, qwk::kNumber, 7, std::to_string(100 + i));
    SetHeaderField(hits[i].header, qwk::kFrom, qwk::kNameWidth, "ANN");
    SetHeaderField(hits[i].header, qwk::kSubject, qwk::kNameWidth, "Subject " + std::to_string(i));
  }
  return hits;
}

// The list of messages found at a new size: as tall as the screen allows
// (all thirty on one page from 40 rows), the bar still on the message it
// was on.
TEST(SearchResultsTest, TheListFollowsANewSizeAndKeepsTheBar) {
  struct Case {
    int columns, rows;
    int list_rows;  // the hits a page holds
  };
  for (const Case c : {Case{120, 40, 30}, Case{200, 60, 30}, Case{80, 24, 19}}) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    TestRig rig;
    const MarkedBackground message(rig.program);
    rig.terminal.Key(key::kPgDn);  // page 2 on 25 rows: messages 20 to 29
    for (int i = 0; i < 4; ++i) rig.terminal.Key(key::kDown);  // message 24
    rig.terminal.Resize(c.columns, c.rows);
    EXPECT_THROW(ShowSearchResults(rig.program, "DEMO", SearchRequest{}, ThirtyHits()), ScriptExhausted);
    const Console& shown = rig.terminal.Screen();
    EXPECT_EQ(TextAt(shown, 3, c.list_rows + 3, 1), "\xC0") << "the frame's bottom";
    const int bar_row = 2 + 24 % c.list_rows;
    EXPECT_NE(TextAt(shown, 4, bar_row, 76).find("Subject 24 "), std::string::npos) << rig.terminal.ScreenText();
    EXPECT_TRUE(AllAttributes(shown, 4, bar_row, 76, 0x70));
    EXPECT_FALSE(AllAttributes(shown, 4, bar_row - 1, 76, 0x70));
    EXPECT_TRUE(ShowsBackgroundRow(shown, c.rows - 1)) << "below the list and its shadow";
  }
}

}  // namespace
