/*
 * Tests of the field editor that queue keys on a fresh rig's scripted terminal and then call
 * EditField or EditBoundedField, which reads them until a key that ends editing. Afterwards they
 * check the stored value, the keys left unread, the buzzes the terminal recorded and the presented
 * screen and cursor. When the script runs out before an ending key, the read throws
 * ScriptExhausted. Several tests use that on purpose to look at the field while it is still being
 * edited: still in the edit colour, with the live cursor and scroll.
 */
#include "ui/field_editor.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "testing/screen_asserts.h"
#include "testing/test_support.h"
#include "ui/keys.h"
#include "ui/sound.h"

namespace {

constexpr std::uint8_t kLeave = 0x1E;
constexpr int kColumn = 5;
constexpr int kRow = 3;

class FieldEditorTest : public ::testing::Test {
 protected:
  FieldEditorTest() { rig.program.config.SoundOn = 0; }
  void Keys(const std::vector<int>& keys) {
    for (int k : keys) rig.terminal.Key(k);
  }
  // Refusals always buzz through this helper (beep is true); the table-driven cases call EditField
  // directly with beep false.
  int EditText(std::string& value, int length, bool upcase = false) {
    return EditField(rig.program, kColumn, kRow, value, length, kLeave, upcase, true);
  }
  int EditNumber(std::int32_t& value, int length, int type) {
    return EditField(rig.program, kColumn, kRow, value, length, kLeave, type, true);
  }
  const Console& console() { return rig.program.console; }
  TestRig rig;
};

TEST_F(FieldEditorTest, TextEditingKeys) {
  struct Case {
    const char* name;
    std::string initial;
    int length;
    std::vector<int> keys;
    std::string result;
  };
  // Worked cases: "end on a blank field" gives " x" because EndIndex on four blanks stops at 0 and
  // returns 1. In "the last position keeps being replaced" the cursor is clamped to index 2 after
  // 'c', so 'd' and then 'e' overwrite that cell. With insert on a full field, "Xabcd" is cut back
  // to four cells by Draw. The Ctrl cases expect the low byte of the key code, because a text
  // field takes (key & 0xFF) of an extended key the table does not name.
  const Case cases[] = {
      {"overwrite from the start", "hello", 8, {'J', 'e', key::kEnter}, "Jello"},
      {"right then type", "abc", 5, {key::kRight, 'X', key::kEnter}, "aXc"},
      {"insert moves the rest right", "abc", 5, {key::kIns, 'X', key::kEnter}, "Xabc"},
      {"insert on a full field drops the last", "abcd", 4, {key::kIns, 'X', key::kEnter}, "Xabc"},
      {"ins twice is overwrite again", "abc", 5, {key::kIns, key::kIns, 'X', key::kEnter}, "Xbc"},
      {"end after the text", "ab", 6, {key::kEnd, 'c', key::kEnter}, "abc"},
      {"end on a blank field", "", 4, {key::kEnd, 'x', key::kEnter}, " x"},
      {"end on a full field stays on the last", "abcd", 4, {key::kEnd, 'Z', key::kEnter}, "abcZ"},
      {"home", "abc", 5, {key::kEnd, key::kHome, 'Z', key::kEnter}, "Zbc"},
      {"del pulls the rest left", "abcd", 6, {key::kRight, key::kDel, key::kEnter}, "acd"},
      {"del at the end does nothing", "ab", 4, {key::kEnd, key::kDel, key::kEnter}, "ab"},
      {"backspace removes the one before", "abcd", 6, {key::kRight, key::kRight, key::kBackspace, 'X', key::kEnter},
       "aXd"},
      {"backspace at the start does nothing", "abc", 5, {key::kBackspace, key::kEnter}, "abc"},
      {"left stops at the start", "abc", 5, {key::kLeft, 'X', key::kEnter}, "Xbc"},
      {"the last position keeps being replaced", "", 3, {'a', 'b', 'c', 'd', 'e', key::kEnter}, "abe"},
      {"right stops at the last position", "abc", 3, {key::kRight, key::kRight, key::kRight, 'Z', key::kEnter},
       "abZ"},
      {"trailing blanks are removed", "ab", 6, {key::kEnd, ' ', ' ', key::kEnter}, "ab"},
      {"a blank field becomes empty", "abc", 3, {' ', ' ', ' ', key::kEnter}, ""},
      {"a long value is cut", "abcdefgh", 4, {key::kEnter}, "abcd"},
      {"esc still stores", "old", 5, {'n', 'e', 'w', key::kEsc}, "new"},
      {"ctrl-left enters its low byte", "", 3, {key::kCtrlLeft, key::kEnter}, "\x9F"},
      {"ctrl-pgup enters its low byte", "", 3, {key::kCtrlPgUp, key::kEnter}, "\xB0"},
  };
  for (const Case& test : cases) {
    // A new rig for each case keeps keys, screen and cursor state from leaking between cases.
    TestRig local;
    for (int k : test.keys) local.terminal.Key(k);
    std::string value = test.initial;
    EditField(local.program, kColumn, kRow, value, test.length, kLeave, false, false);
    EXPECT_EQ(value, test.result) << test.name;
    // No key may be left over: the last key in each script is the one that ends editing, and every
    // earlier key must have been consumed.
    EXPECT_EQ(local.terminal.PendingKeys(), 0u) << test.name;
  }
}

// A bounded field: 4 cells wide, up to 6 characters. It takes characters
// to its capacity and refuses the rest with the buzz: nothing typed
// replaces the last character.
TEST_F(FieldEditorTest, BoundedFieldTakesItsCapacityAndRefusesMore) {
  struct Case {
    const char* name;
    std::string initial;
    std::vector<int> keys;
    std::string result;
    int refused;
  };
  // Width 4, capacity 6. In "backspace makes room again", End puts the cursor at 6 and Backspace
  // leaves "abcde" with the cursor at 5. 'Z' then fills the sixth place, and 'Y' is refused with
  // one buzz. Insert mode counts as appending, so any insert into a six-character text is refused.
  const Case cases[] = {
      {"typing past the cells scrolls", "", {'a', 'b', 'c', 'd', 'e', key::kEnter}, "abcde", 0},
      {"past the capacity is refused", "", {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', key::kEnter}, "abcdef", 2},
      {"overwrite inside a full text", "abcdef", {key::kRight, 'X', key::kEnter}, "aXcdef", 0},
      {"insert into a full text is refused", "abcdef", {key::kIns, 'X', key::kEnter}, "abcdef", 1},
      {"end goes after the text", "abc", {key::kEnd, 'd', key::kEnter}, "abcd", 0},
      {"backspace makes room again", "abcdef", {key::kEnd, key::kBackspace, 'Z', 'Y', key::kEnter}, "abcdeZ", 1},
      {"del at the end does nothing", "ab", {key::kEnd, key::kDel, key::kEnter}, "ab", 0},
  };
  for (const Case& test : cases) {
    TestRig local;
    for (int k : test.keys) local.terminal.Key(k);
    std::string value = test.initial;
    EditBoundedField(local.program, kColumn, kRow, value, 4, 6, kLeave, false, true);
    EXPECT_EQ(value, test.result) << test.name;
    EXPECT_EQ(std::count(local.terminal.sounds.begin(), local.terminal.sounds.end(), kSoundBuzz), test.refused)
        << test.name;
  }
}

TEST_F(FieldEditorTest, BoundedFieldScrollsToKeepTheCursorInView) {
  std::string value;
  Keys({'a', 'b', 'c', 'd', 'e', 'f'});
  // No ending key is queued, so the edit is caught mid-way with the scrolled view still on screen.
  EXPECT_THROW(EditBoundedField(rig.program, kColumn, kRow, value, 4, 8, kLeave, false, false), ScriptExhausted);
  // Six characters typed into four cells put the cursor at index 6, so offset becomes 6 - 4 + 1 =
  // 3. The cells show substr(3, 4) = "def" padded to "def ", and the cursor sits at kColumn + 6 -
  // 3.
  const Console& shown = rig.terminal.Screen();
  // The cursor after "f" stands in the field's last cell; the text before
  // it scrolled left.
  EXPECT_EQ(TextAt(shown, kColumn, kRow, 4), "def ");
  EXPECT_EQ(shown.CursorColumn(), kColumn + 3);

  TestRig left;
  // Home brings the view back to the start before Tab ends the edit. Run also resets the offset
  // when a field is left.
  left.terminal.Key('a').Key('b').Key('c').Key('d').Key('e').Key('f').Key(key::kHome).Key(key::kTab);
  std::string text;
  EXPECT_EQ(EditBoundedField(left.program, kColumn, kRow, text, 4, 8, kLeave, false, false), key::kTab);
  EXPECT_EQ(text, "abcdef");
  EXPECT_EQ(TextAt(left.terminal.Screen(), kColumn, kRow, 4), "abcd");  // left showing its beginning
}

TEST_F(FieldEditorTest, KeysThatEndEditingAreReturned) {
  const int enders[] = {key::kEnter, key::kEsc,  key::kTab, key::kShiftTab, key::kUp, key::kDown,
                        key::kPgUp,  key::kPgDn, key::kF1,  key::kF5,       key::kF6, key::kF7,
                        key::kF8,    key::kF9,   key::kF10};
  // The fixture rig is reused: each iteration queues exactly one ending key, which that edit
  // consumes.
  for (int ender : enders) {
    std::string value = "x";
    Keys({ender});
    EXPECT_EQ(EditText(value, 4), ender);
  }
}

TEST_F(FieldEditorTest, UpcaseConvertsLetters) {
  std::string value;
  // Only letters change: '1' passes through ToUpper unchanged.
  Keys({'a', 'B', '1', 'z', key::kEnter});
  EditText(value, 6, true);
  EXPECT_EQ(value, "AB1Z");
}

TEST_F(FieldEditorTest, CursorShapeFollowsTheMode) {
  std::string value = "abc";
  Keys({key::kIns});
  // The script runs out while the edit is still active, so the cursor keeps the insert-mode shape
  // instead of being hidden as it is on leaving.
  EXPECT_THROW(EditText(value, 5), ScriptExhausted);
  EXPECT_EQ(console().GetCursorShape(), CursorShape::kHalf);

  TestRig fresh;
  // Ins toggles the mode, so pressing it twice returns to overwrite and the block cursor.
  fresh.terminal.Key(key::kIns).Key(key::kIns);
  EXPECT_THROW(EditField(fresh.program, 1, 1, value, 5, kLeave, false, false), ScriptExhausted);
  EXPECT_EQ(fresh.program.console.GetCursorShape(), CursorShape::kBlock);
}

TEST_F(FieldEditorTest, FieldIsShownInBlackOnGreyWhileEditing) {
  std::string value = "abc";
  Keys({key::kRight});
  EXPECT_THROW(EditText(value, 6), ScriptExhausted);
  const Console& shown = rig.terminal.Screen();
  EXPECT_EQ(TextAt(shown, kColumn, kRow, 6), "abc   ");
  // 0x70 is the attribute the editor sets while editing; all six cells, padding included, carry
  // it.
  EXPECT_TRUE(AllAttributes(shown, kColumn, kRow, 6, 0x70));
  EXPECT_EQ(shown.CursorColumn(), kColumn + 1);
  EXPECT_EQ(shown.CursorRow(), kRow);
  EXPECT_EQ(shown.GetCursorShape(), CursorShape::kBlock);
}

TEST_F(FieldEditorTest, FieldEndsInTheLeaveColourWithTheCursorHidden) {
  std::string value = "abc";
  Keys({'X', key::kTab});
  EditText(value, 6);
  // Leaving redraws the whole field in the leave colour, and the overwritten text shows "Xbc"
  // followed by padding.
  EXPECT_EQ(TextAt(console(), kColumn, kRow, 6), "Xbc   ");
  EXPECT_TRUE(AllAttributes(console(), kColumn, kRow, 6, kLeave));
  EXPECT_EQ(console().GetCursorShape(), CursorShape::kHidden);
}

TEST_F(FieldEditorTest, FieldPositionIsInWindowCoordinates) {
  rig.program.console.SetWindow(11, 6, 60, 20);
  std::string value = "win";
  Keys({key::kEnter});
  EditText(value, 4);
  // Coordinates count from 1 inside the window, so column 5 in a window whose left edge is 11
  // lands at absolute column 15.
  EXPECT_EQ(TextAt(console(), 10 + kColumn, 5 + kRow, 4), "win ");
}

TEST_F(FieldEditorTest, NumberFields) {
  struct Case {
    const char* name;
    std::int32_t initial;
    int length;
    int type;
    std::vector<int> keys;
    std::int32_t result;
    int buzzes;
  };
  // "one blank two" stores 1 because parsing stops at the blank. With 77 shown as "77  ", Del
  // twice leaves only blanks, which parse to 0. For 16 bits, 70000 keeps its low 16 bits, 70000 -
  // 65536 = 4464. Letters, and an extended key in a number field, each cost one buzz. The last
  // case shows Esc still stores the value.
  const Case cases[] = {
      {"minus twelve", 0, 4, kFieldNumber32, {'-', '1', '2', key::kEnter}, -12, 0},
      {"one blank two stores one", 0, 4, kFieldNumber32, {'1', ' ', '2', key::kEnter}, 1, 0},
      {"letters are refused", 0, 4, kFieldNumber32, {'5', 'a', 'Z', '7', key::kEnter}, 57, 2},
      {"extended keys are refused", 0, 4, kFieldNumber32, {'5', key::kCtrlLeft, key::kEnter}, 5, 1},
      {"leading blanks are skipped", 0, 4, kFieldNumber32, {' ', ' ', '4', key::kEnter}, 4, 0},
      {"initial value is shown and kept", 1234, 4, kFieldNumber32, {key::kEnter}, 1234, 0},
      {"empty field gives zero", 77, 4, kFieldNumber32, {key::kDel, key::kDel, key::kEnter}, 0, 0},
      {"32-bit value", 0, 9, kFieldNumber32, {'1', '2', '3', '4', '5', '6', '7', '8', '9', key::kEnter}, 123456789, 0},
      {"16-bit keeps the low bits", 0, 5, kFieldNumber16, {'7', '0', '0', '0', '0', key::kEnter}, 70000 - 65536, 0},
      {"16-bit negative", 0, 6, kFieldNumber16, {'-', '3', '0', key::kEsc}, -30, 0},
  };
  for (const Case& test : cases) {
    TestRig local;
    local.program.config.SoundOn = 0;
    for (int k : test.keys) local.terminal.Key(k);
    std::int32_t value = test.initial;
    EditField(local.program, kColumn, kRow, value, test.length, kLeave, test.type, true);
    EXPECT_EQ(value, test.result) << test.name;
    EXPECT_EQ(static_cast<int>(local.terminal.sounds.size()), test.buzzes) << test.name;
    // Every sound the terminal recorded must be the refusal buzz.
    for (int sound : local.terminal.sounds) EXPECT_EQ(sound, kSoundBuzz) << test.name;
  }
}

TEST_F(FieldEditorTest, RefusalsAreSilentWithoutBeep) {
  std::int32_t value = 0;
  Keys({'a', key::kEnter});
  // With beep false, Refuse plays nothing even though the letter is still refused.
  EditField(rig.program, kColumn, kRow, value, 4, kLeave, kFieldNumber32, false);
  EXPECT_TRUE(rig.terminal.sounds.empty());
}

}  // namespace
