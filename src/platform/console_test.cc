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
