#include "packet/text_charset.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/unicode_text.h"

namespace {

// Alef, 0xE0 in ISO-8859-8, is two bytes of UTF-8; 0xA1 has no character
// there. Texts long enough to fill the converter's output buffer more than
// once check that a full buffer is never taken for a bad byte, and that a
// bad byte is found wherever it falls against the buffer's end.
TEST(CharsetConverter, ABadByteBecomesAQuestionMarkWhereverItFalls) {
  const CharsetConverter hebrew("ISO-8859-8");
  ASSERT_TRUE(hebrew.Valid());
  const std::string alef_utf8 = "\xD7\x90";
  for (int before : {0, 1, 300, 509, 510, 511, 512, 513, 1024, 1500}) {
    std::string text(static_cast<std::size_t>(before), '\xE0');
    text += '\xA1';
    text += std::string(700, '\xE0');
    std::string expected;
    for (int i = 0; i < before; ++i) expected += alef_utf8;
    expected += '?';
    for (int i = 0; i < 700; ++i) expected += alef_utf8;
    EXPECT_EQ(hebrew.ToUtf8(text), expected) << before << " letters before the bad byte";
  }
}

TEST(CharsetConverter, ALongTextWithoutBadBytesConvertsWhole) {
  const CharsetConverter russian("CP866");
  ASSERT_TRUE(russian.Valid());
  std::string text;
  std::string expected;
  for (int i = 0; i < 3000; ++i) {
    text += i % 3 == 0 ? 'a' : '\x80';  // CP866 0x80 is Cyrillic A, U+0410
    expected += i % 3 == 0 ? "a" : "\xD0\x90";
  }
  EXPECT_EQ(russian.ToUtf8(text), expected);
}

// Text said to be UTF-8 that holds an old five-byte form: iconv passes it
// through, and it still comes out as characters only.
TEST(CharsetConverter, SequencesPastUnicodeBecomeQuestionMarks) {
  const CharsetConverter utf8("UTF-8");
  ASSERT_TRUE(utf8.Valid());
  const std::string converted = utf8.ToUtf8("a\xFA\xB4\xB4\xB4\xB4" "b\xC3\xA4");
  EXPECT_TRUE(IsValidUtf8(converted)) << converted;
  EXPECT_EQ(converted.front(), 'a');
  EXPECT_TRUE(converted.ends_with("b\xC3\xA4")) << converted;
  EXPECT_NE(converted.find('?'), std::string::npos) << converted;
}

}  // namespace
