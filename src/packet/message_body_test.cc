#include "packet/message_body.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MessageBody, Utf8IsRecognisedOnlyWithMultiByteSequences) {
  EXPECT_TRUE(LooksLikeUtf8("K\xC3\xB6ln"));
  EXPECT_TRUE(LooksLikeUtf8("\xE3\x81\x82"));        // a character whose lead byte is E3h
  EXPECT_FALSE(LooksLikeUtf8("plain ASCII\xE3"));    // a QWK line end is no UTF-8
  EXPECT_FALSE(LooksLikeUtf8("K\x94ln"));            // code page 437
  EXPECT_FALSE(LooksLikeUtf8("\xC0\x80"));           // overlong
  EXPECT_FALSE(LooksLikeUtf8("\xED\xA0\x80"));       // a surrogate
  EXPECT_FALSE(LooksLikeUtf8("cut \xE2\x82"));       // cut short
  EXPECT_FALSE(LooksLikeUtf8(""));
}

TEST(MessageBody, NormalizesLineEndsEncodingsAndCodes) {
  struct Case {
    const char* what;
    std::string in;
    bool utf8;
    std::string out;
  } cases[] = {
      {"classic text is left as it is", "One\xE3Two \x94\xE3   ", false, "One\xE3Two \x94\xE3   "},
      {"line feeds without any E3h", "One\nTwo\r\nThree", false, "One\xE3Two\xE3Three"},
      {"line feeds beside E3h are text", "One\nTwo\xE3", false, "One\nTwo\xE3"},
      {"UTF-8 to code page 437", "K\xC3\xB6ln \xE2\x82\xAC\n", true, "K\x94ln ?\xE3"},
      {"a UTF-8 character led by E3h is no line end", "\xE3\x81\x82!\n", true, "?!\xE3"},
      {"pi cannot stand in a line", "\xCF\x80\n", true, "?\xE3"},
      {"bytes that are not UTF-8 stay", "\xFF\xE3", true, "\xFF\xE3"},
      {"Ctrl-A codes go with their letter", "\x01hRed\x01n plain\xE3", false, "Red plain\xE3"},
      {"a Ctrl-A at the end stays", "End\x01", false, "End\x01"},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeMessageBody(c.in, c.utf8), c.out) << c.what;
}

}  // namespace
