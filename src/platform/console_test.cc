#include "platform/console.h"

#include <gtest/gtest.h>

TEST(ConsoleTest, TextWrapsAtTheWindowEdgeAndScrollsTheWindowOnly) {
  Console console;
  console.SetWindow(1, 1, 80, 25);
  console.Put("outside");
  console.SetWindow(11, 3, 15, 4);
  console.SetAttribute(0x1F);
  console.Put("abcdefghijklm");
  // "abcde" scrolled out, "fghij" moved up, "klm" on the bottom row.
  EXPECT_EQ(console.RowText(3).substr(10, 5), "fghij");
  EXPECT_EQ(console.RowText(4).substr(10, 5), "klm  ");
  EXPECT_EQ(console.RowText(1).substr(0, 7), "outside");
  EXPECT_EQ(console.GetCellColour(11, 3), 0x1F);
  EXPECT_EQ(console.WhereX(), 4);
  EXPECT_EQ(console.WhereY(), 2);
}

TEST(ConsoleTest, CarriageReturnAndLineFeedMoveSeparately) {
  Console console;
  console.Put("ab\ncd\r\nef");
  EXPECT_EQ(console.RowText(1).substr(0, 2), "ab");
  EXPECT_EQ(console.RowText(2).substr(0, 4), "  cd");
  EXPECT_EQ(console.RowText(3).substr(0, 2), "ef");
}

TEST(ConsoleTest, RectanglesOffTheScreenCannotBeSaved) {
  Console console;
  EXPECT_FALSE(console.SaveRect(Rect{0, 1, 10, 5}).has_value());
  EXPECT_FALSE(console.SaveRect(Rect{1, 1, 10, 26}).has_value());
  console.Put("hello");
  auto saved = console.SaveRect(Rect{1, 1, 5, 1});
  ASSERT_TRUE(saved.has_value());
  console.Clear();
  ASSERT_TRUE(console.RestoreRect(Rect{1, 1, 5, 1}, *saved));
  EXPECT_EQ(console.RowText(1).substr(0, 5), "hello");
}

TEST(ConsoleTest, CellsHoldAnyUnicodeCharacterAndCodePage437AsItsGlyphs) {
  Console console;
  console.WriteAt(1, 1, "\x01\xC9\xCD");
  EXPECT_EQ(console.GetCell(1, 1).ch, U'\u263A');
  EXPECT_EQ(console.GetCell(2, 1).ch, U'\u2554');
  EXPECT_EQ(console.RowText(1).substr(0, 3), "\x01\xC9\xCD");

  console.WriteTextAt(1, 2, "\u20AC \u0416 \u65E5\u672C!");
  EXPECT_EQ(console.GetCell(1, 2).ch, U'\u20AC');
  EXPECT_EQ(console.GetCell(3, 2).ch, U'\u0416');
  // A wide character takes its cell and a tail.
  EXPECT_EQ(console.GetCell(5, 2).ch, U'\u65E5');
  EXPECT_EQ(console.GetCell(6, 2).ch, kWideTail);
  EXPECT_EQ(console.GetCell(7, 2).ch, U'\u672C');
  EXPECT_EQ(console.GetCell(9, 2).ch, U'!');
  EXPECT_EQ(console.RowUtf8(2).substr(0, 14), "\u20AC \u0416 \u65E5\u672C!");
  EXPECT_EQ(console.RowText(2).substr(0, 9), "? ? ? ? !");
}

TEST(ConsoleTest, UnicodeTextStaysInsideTheWindowAndNeverHoldsControls) {
  Console console;
  console.SetWindow(1, 1, 4, 2);
  // The wide character would cross the right edge: a blank stands there.
  console.WriteTextAt(1, 1, "abc\u65E5xyz");
  EXPECT_EQ(console.RowUtf8(1).substr(0, 5), "abc  ");
  // Escape, carriage return and a C1 control are drawn, never passed on;
  // a combining mark is left out.
  console.WriteTextAt(1, 2, "\x1B\r\u009Be\u0301");
  EXPECT_EQ(console.RowUtf8(2).substr(0, 8), "\u2190\u266A?e");
}
