/*
 * Tests the UTF-8 helpers with tables of cases. Each decoding case gives the bytes, the character
 * or nullopt, and how far the cursor moves. The cases show that a broken lead byte moves the
 * cursor one byte, while a whole sequence that names no character is skipped entirely. Other tests
 * check decoding from a middle offset, lead-byte lengths, all 256 bytes as continuations, and text
 * decoding with one U+FFFD per broken byte.
 */
#include "platform/unicode_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct DecodeCase {
  const char* description;
  std::string bytes;
  std::optional<char32_t> code_point;
  // This distance is what tells a one-byte skip from a whole-sequence skip when both give nullopt.
  std::size_t moved;  // how far `at` moves
};

TEST(DecodeUtf8Test, TakesWholeCharactersAndSkipsBrokenOnes) {
  // "\x80" "A" is split into two literals because a hex escape would otherwise take in the A as
  // another hex digit.
  const DecodeCase cases[] = {
      {"ASCII", "A", U'A', 1},
      {"two bytes", "\xC3\xA9", U'\u00E9', 2},
      {"three bytes", "\xE2\x82\xAC", U'\u20AC', 3},
      {"four bytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4},
      {"the last code point", "\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
      {"a continuation byte alone", "\x80" "A", std::nullopt, 1},
      {"a lead byte cut by the end", "\xE2\x82", std::nullopt, 1},
      {"a lead byte before ASCII", "\xC3" "A", std::nullopt, 1},
      {"a byte that starts nothing", "\xFF\x80", std::nullopt, 1},
      {"an overlong two-byte form, skipped whole", "\xC0\xAF", std::nullopt, 2},
      {"an overlong three-byte form, skipped whole", "\xE0\x80\xAF", std::nullopt, 3},
      {"a surrogate, skipped whole", "\xED\xA0\x80", std::nullopt, 3},
      {"past Unicode, skipped whole", "\xF5\x80\x80\x80", std::nullopt, 4},
  };
  for (const DecodeCase& c : cases) {
    std::size_t at = 0;
    EXPECT_EQ(DecodeUtf8(c.bytes, at), c.code_point) << c.description;
    EXPECT_EQ(at, c.moved) << c.description;
  }
}

// Starting at byte 1 lands on the lead byte C3, so the cursor goes 1 to 3 for é, then 3 to 4 for
// z.
TEST(DecodeUtf8Test, StartsAtTheGivenByte) {
  const std::string text = "a\xC3\xA9z";
  std::size_t at = 1;
  EXPECT_EQ(DecodeUtf8(text, at), U'\u00E9');
  EXPECT_EQ(at, 3u);
  EXPECT_EQ(DecodeUtf8(text, at), U'z');
  EXPECT_EQ(at, 4u);
}

TEST(Utf8SequenceLengthTest, CountsTheBytesOfWellFormedLeads) {
  struct Case {
    std::uint8_t lead;
    std::size_t length;
  };
  const Case cases[] = {
      {0x00, 1}, {0x7F, 1}, {0x80, 0}, {0xBF, 0}, {0xC0, 0}, {0xC1, 0}, {0xC2, 2}, {0xDF, 2},
      {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF4, 4}, {0xF5, 0}, {0xFF, 0},
  };
  // int{c.lead} prints the lead byte as a number rather than as a character.
  for (const Case& c : cases) EXPECT_EQ(Utf8SequenceLength(c.lead), c.length) << std::hex << int{c.lead};
}

TEST(IsUtf8ContinuationTest, OnlyTheBytes80hToBFh) {
  // Each byte goes through a cast to char, so on a signed-char platform the values 80h-FFh arrive
  // negative and are tested too.
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(IsUtf8Continuation(static_cast<char>(byte)), byte >= 0x80 && byte <= 0xBF) << byte;
  }
}

TEST(DecodeUtf8TextTest, GivesTheReplacementCharacterPerBrokenByte) {
  // E2 82 followed by b is cut short, so E2 moves one byte and 82 moves one more, giving two
  // U+FFFD.
  EXPECT_EQ(DecodeUtf8Text("a\xC3\xA9\xE2\x82" "b"), U"a\u00E9\uFFFD\uFFFDb");
  EXPECT_EQ(EncodeUtf8Text(DecodeUtf8Text("caf\xC3\xA9 \xE2\x82\xAC")), "caf\xC3\xA9 \xE2\x82\xAC");
}

}  // namespace
