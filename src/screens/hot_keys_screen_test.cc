// The hot keys window on a scripted terminal: its pages, moving between
// them, the key names the setup program shares, and the caller's screen
// going on unchanged afterwards when F3 is pressed in any key wait.
#include "screens/hot_keys_screen.h"

#include <gtest/gtest.h>

#include "testing/recording_terminal.h"
#include "testing/screen_asserts.h"
#include "testing/test_support.h"
#include "ui/keyboard.h"
#include "ui/keys.h"

namespace {

constexpr int kScanF3 = 61;

class HotKeysScreenTest : public testing::Test {
 protected:
  HotKeysScreenTest() : program(system, terminal) {
    program.config.SoundOn = 0;
    InstallRunHooks(program);
  }
  // Inside of the window: columns 4-78, rows 6-20.
  std::string Inside(const Console& screen, int x, int y, int length) const {
    return TextAt(screen, 3 + x, 5 + y, length);
  }

  System system;
  RecordingTerminal terminal;
  Program program;
};

TEST_F(HotKeysScreenTest, PagesLabelsCommandsAndKeyLines) {
  program.config.HotKeyTable[0] = "echo shift-f1";
  program.config.HotKeyTable[52] = "echo alt-m";
  program.config.HotKeyTable[65] = std::string(75, 'z');
  terminal.Key(key::kPgDn).Key(key::kPgUp).Key(key::kPgUp).Key(key::kPgUp).Key(key::kEsc);
  ShowHotKeys(program);
  ASSERT_EQ(terminal.screens_at_keys.size(), 5u);

  const Console& shift = terminal.screens_at_keys[0];
  EXPECT_EQ(TextAt(shift, 3, 5, 1), "\xDA");
  EXPECT_NE(shift.RowText(5).find(" HOT KEYS "), std::string::npos);
  EXPECT_EQ(Inside(shift, 1, 1, 8), " <Shift>");
  EXPECT_EQ(Inside(shift, 1, 3, 4), "  F1");
  EXPECT_EQ(Inside(shift, 1, 12, 4), " F10");
  EXPECT_EQ(Inside(shift, 6, 3, 13), "echo shift-f1");
  EXPECT_EQ(Inside(shift, 2, 14, 22), "<PgUp> - Previous Page");
  EXPECT_EQ(Inside(shift, 63, 14, 12), "<Esc> - Exit");
  EXPECT_EQ(Inside(shift, 2, 15, 18), "<PgDn> - Next Page");

  EXPECT_EQ(Inside(terminal.screens_at_keys[1], 1, 1, 8), " <Ctrl> ");
  // PgUp from the first page goes to the last one: Alt-U .. Alt-Z.
  const Console& last = terminal.screens_at_keys[3];
  EXPECT_EQ(Inside(last, 1, 3, 4), "   U");
  EXPECT_EQ(Inside(last, 1, 8, 4), "   Z");
  // A line longer than the rest of its row runs on into the next one.
  EXPECT_EQ(Inside(last, 6, 8, 70), std::string(70, 'z'));
  EXPECT_EQ(Inside(last, 1, 9, 6), "zzzzz ");
  const Console& alt_letters = terminal.screens_at_keys[4];
  EXPECT_EQ(Inside(alt_letters, 1, 5, 4), "   M");
  EXPECT_EQ(Inside(alt_letters, 6, 5, 10), "echo alt-m");
}

TEST_F(HotKeysScreenTest, KeyNamesFollowTheTable) {
  EXPECT_EQ(HotKeyName(0), "Shift-F1");
  EXPECT_EQ(HotKeyName(9), "Shift-F10");
  EXPECT_EQ(HotKeyName(19), "Ctrl-F10");
  EXPECT_EQ(HotKeyName(20), "Alt-F1");
  EXPECT_EQ(HotKeyName(39), "Alt-0");
  EXPECT_EQ(HotKeyName(40), "Alt-A");
  EXPECT_EQ(HotKeyName(52), "Alt-M");
  EXPECT_EQ(HotKeyName(65), "Alt-Z");
  EXPECT_EQ(HotKeyName(66), "");
}

TEST_F(HotKeysScreenTest, F3InAnyKeyWaitComesBackToTheSamePlace) {
  FillWithPattern(program.console);
  program.console.SetWindow(10, 5, 40, 12);
  program.console.GotoXY(3, 4);
  program.console.SetAttribute(0x4E);
  const std::vector<Cell> before = program.console.Cells();
  // F3, then on the window F3 again (a second window on top), then Esc
  // twice; the caller's key wait then returns the next key.
  terminal.Scan(kScanF3).Scan(kScanF3).Key(key::kEsc).Key(key::kEsc).Type("x");
  EXPECT_EQ(ReadKey(program), 'x');
  EXPECT_EQ(terminal.screens_at_keys.size(), 5u);
  EXPECT_NE(terminal.texts_at_keys[2].find(" HOT KEYS "), std::string::npos);
  EXPECT_EQ(program.windows.Count(), 0);
  EXPECT_EQ(program.console.Cells(), before);
  EXPECT_EQ(program.console.Window(), (Rect{10, 5, 40, 12}));
  EXPECT_EQ(program.console.WhereX(), 3);
  EXPECT_EQ(program.console.WhereY(), 4);
  EXPECT_EQ(program.console.Attribute(), 0x4E);
}

}  // namespace
