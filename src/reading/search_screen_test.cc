// The search dialog at a new size: it stands again with its choices and
// the text typed so far, which the search then takes whole; F1 over it
// shows its keys at the new size.
#include "reading/search_screen.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
