#include "packet/message_body.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Bytes in, whether the board marked them UTF-8, what comes out.
struct Case {
  const char* what;
  std::string in;
  bool utf8;
  std::string out;
};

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
  const Case cases[] = {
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

// Header values of a UTF-8 message: UTF-8, or Latin-1 where they are not
// UTF-8 (boards keep some names in Latin-1); values of other messages are
// code page 437 already.
TEST(MessageBody, HeaderValuesBecomeOneLineOfCodePage437) {
  const Case cases[] = {
      {"UTF-8 in a UTF-8 message", "K\xC3\xB6ln Stra\xC3\x9F" "e", true, "K\x94ln Stra\xE1" "e"},
      {"Latin-1 in a UTF-8 message", "J\xFCrgen M\xFCller", true, "J\x81rgen M\x81ller"},
      {"a character cut by the field's end is dropped", "Gr\xC3\xBC\xC3", true, "Gr\x81"},
      {"a cut lead byte followed by another is Latin-1", "\xE9t\xE9", true, "\x82t\x82"},
      {"pi cannot stand in a line", "\xCF\x80", true, "?"},
      {"a classic message keeps its bytes", "K\x94ln \xFC \xE3", false, "K\x94ln \xFC \xE3"},
      {"control bytes become ?", "one\ntwo\x01", false, "one?two?"},
      {"control bytes of a UTF-8 message too", "one\r\n", true, "one??"},
  };
  for (const Case& c : cases) EXPECT_EQ(HeaderValueText(c.in, c.utf8), c.out) << c.what;
}

}  // namespace
