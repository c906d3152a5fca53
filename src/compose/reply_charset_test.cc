/*
 * Tests the UTF-8 helpers: validity, character counts and prefixes, conversion of header values
 * and E3h-ended lines, and how message entry wraps and quotes UTF-8 lines.
 */
#include "compose/reply_charset.h"

#include <gtest/gtest.h>

#include <string>

#include "compose/message_entry.h"

namespace {

const std::string kPrivet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // Привет, 6 characters

TEST(ReplyCharsetTest, Utf8IsCheckedAndCountedByCharacters) {
  struct Case {
    std::string text;
    bool valid;
  };
  // The fourth case is the valid three-byte sequence before it with its last byte cut off.
  for (const Case& c : {Case{"plain", true}, Case{kPrivet, true}, Case{"\xE2\x82\xAC", true}, Case{"\xE2\x82", false},
                        Case{"caf\x82", false}, Case{"\xC0\xAF", false}, Case{"\xED\xA0\x80", false},
                        Case{"\xF4\x90\x80\x80", false}}) {
    EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
  }
  EXPECT_EQ(Utf8Length(kPrivet), 6u);
  // Two two-byte characters take four bytes; asking for more characters than there are yields the
  // whole string.
  EXPECT_EQ(Utf8PrefixBytes(kPrivet, 2), 4u);
  EXPECT_EQ(Utf8PrefixBytes(kPrivet, 10), kPrivet.size());
  EXPECT_EQ(ValueAsUtf8("caf\x82"), "caf\xC3\xA9");
  EXPECT_EQ(ValueAsUtf8(kPrivet), kPrivet);
  EXPECT_EQ(Cp437LinesAsUtf8("---\xE3 \xFE x\xE3"), "---\n \xE2\x96\xA0 x\n");
}

// UTF-8 lines wrap by characters and never inside one; a line beginning
// with a letter beyond ASCII is no quote.
TEST(ReplyCharsetTest, Utf8LinesWrapByCharacters) {
  const std::string line = kPrivet + " " + kPrivet + " " + kPrivet;  // 20 characters
  // Width 13 holds two six-character words and their blank, 13 characters in all, so the third
  // word moves to a line of its own.
  EXPECT_EQ(WrappedLine(line, 13, true), (std::vector<std::string>{kPrivet + " " + kPrivet, kPrivet}));
  EXPECT_EQ(WrappedLine(kPrivet, 4, true), (std::vector<std::string>{kPrivet.substr(0, 8), kPrivet.substr(8)}));
  EXPECT_FALSE(IsQuotedLine(kPrivet, true));
  EXPECT_TRUE(IsQuotedLine(kPrivet));
  EXPECT_TRUE(IsQuotedLine("\xD0\x9F> x", true));
}

}  // namespace
