/*
 * Checks the header decoders on hand-built input: LeadingNumber on bare texts, then
 * HeaderBlockCount, HeaderField and ConferenceOfHeader on a 128-byte header of blanks with values
 * copied in at the qwk offsets. ConferenceOfHeader reads ConferenceLimit from a TestRig program,
 * so each of its cases sets the limit before the call.
 */
#include "packet/qwk_header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "testing/test_support.h"

namespace {

// "  -12" shows that blanks and then a sign are both skipped, and "1 2" shows that reading stops
// at the first blank after the digits.
TEST(LeadingNumber, ReadsTheDigitsAfterBlanksAndIgnoresTheRest) {
  struct Case {
    const char* text;
    long value;
  } cases[] = {{"42", 42},   {"   7abc", 7}, {"3     ", 3},  {"", 0},         {"abc", 0},
               {"  -12", -12}, {"+5", 5},    {"1 2", 1},     {"000123", 123}};
  for (const Case& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(LeadingNumber, AHugeRunOfDigitsDoesNotOverflow) {
  // Sixty nines would overflow a long, but the loop stops adding digits once the value reaches its
  // ceiling, so the result stays large and positive instead of wrapping.
  EXPECT_GT(LeadingNumber(std::string(60, '9')), 1000000000L);
}

// All blanks, so any field a test does not set reads as empty, and no stray digit or zero byte
// cuts a field short.
std::string BlankHeader() { return std::string(kBlockSize, ' '); }

TEST(HeaderBlockCount, ReadsTheSixCharactersAtOffset116) {
  std::string header = BlankHeader();
  std::memcpy(header.data() + qwk::kBlocks, "3     ", 6);
  header[qwk::kActive] = '9';  // a digit right after the field is not part of it
  EXPECT_EQ(HeaderBlockCount(reinterpret_cast<const std::uint8_t*>(header.data())), 3);
  std::memcpy(header.data() + qwk::kBlocks, "    12", 6);
  EXPECT_EQ(HeaderBlockCount(reinterpret_cast<const std::uint8_t*>(header.data())), 12);
  // Text with no leading digit reads as 0, not as an error.
  std::memcpy(header.data() + qwk::kBlocks, "xx    ", 6);
  EXPECT_EQ(HeaderBlockCount(reinterpret_cast<const std::uint8_t*>(header.data())), 0);
}

TEST(HeaderField, RemovesTrailingBlanksAndStopsAtAZero) {
  std::string header = BlankHeader();
  std::memcpy(header.data() + qwk::kTo, "JOHN DOE", 8);
  std::memcpy(header.data() + qwk::kFrom, "  LEADING", 9);
  std::memcpy(header.data() + qwk::kSubject, "ZERO\0PADDED", 11);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(header.data());
  EXPECT_EQ(HeaderField(bytes, qwk::kTo, qwk::kNameWidth), "JOHN DOE");
  // Only trailing blanks are removed; leading blanks stay.
  EXPECT_EQ(HeaderField(bytes, qwk::kFrom, qwk::kNameWidth), "  LEADING");
  EXPECT_EQ(HeaderField(bytes, qwk::kSubject, qwk::kNameWidth), "ZERO");
  // A field that is all blanks trims to an empty string.
  EXPECT_EQ(HeaderField(bytes, qwk::kPassword, 12), "");
}

TEST(ConferenceOfHeader, HighByteCountsOnlyAboveLimit256WithBlankAsZero) {
  TestRig rig;
  struct Case {
    int limit;
    std::uint8_t low, high;
    int conference;
  } cases[] = {
      {303, 0x05, 0x20, 5},    // a blank high byte counts as 0
      {10, 0x05, 0x20, 5},     // the high byte is not looked at
      {303, 0x2C, 0x01, 300},  // 0x012C
      {256, 0x2C, 0x01, 44},   // limit 256: one byte only
      {257, 0x2C, 0x01, 300},
  };
  // At limit 303, low 0x2C and high 0x01 give 0x2C + 1 * 256 = 300; at limit 256 the high byte is
  // not looked at, so 0x2C alone gives 44.
  for (const Case& c : cases) {
    rig.program.ConferenceLimit = c.limit;
    EXPECT_EQ(ConferenceOfHeader(rig.program, c.low, c.high), c.conference) << "limit " << c.limit;
  }
}

}  // namespace
