#include "packet/text_charset.h"

#include <string>

#include <gtest/gtest.h>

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

}  // namespace
