/*
 * Checks the long-header decisions with tables of cases: which DOOR.ID texts declare QWKE, which
 * message files carry kludges (read from fixture files), which value a form field keeps, and which
 * kludge lines are written, including the length cap.
 */
#include "compose/long_headers.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dos_files.h"

namespace {

TEST(LongHeaders, OnlyADoorIdNamingQwkeSaysTheBoardTakesThem) {
  struct Case {
    const char* door_id;
    bool takes;
  } cases[] = {
      {"DOOR = Any\r\nCONTROLTYPE = QWKE\r\n", true},
      {"controltype=qwke", true},
      {"  CONTROLTYPE   =   QwKe  \n", true},
      // What the doors of the packets at hand write: classic control types.
      {"DOOR = ViSiON/3\r\nVERSION = 1.0\r\nCONTROLNAME = TESTBBS\r\nCONTROLTYPE = ADD\r\n", false},
      {"CONTROLTYPE = QWKEX\r\n", false},
      {"CONTROLNAME = QWKE\r\n", false},
      {"QWKE\r\n", false},
      {"", false},
  };
  // Matching ignores letter case and the spaces around "=", but the key must be CONTROLTYPE and
  // the value exactly QWKE, so QWKEX and a bare QWKE line fail.
  for (const Case& c : cases) EXPECT_EQ(DoorIdAcceptsLongHeaders(c.door_id), c.takes) << c.door_id;
}

// A board whose own messages begin with kludge lines reads them; the walk
// over block counts stops at a count that cannot be.
TEST(LongHeaders, MessagesThatCarryKludgesSayTheBoardReadsThem) {
  const std::string dir = std::string(QP_SOURCE_DIR) + "/testdata/fuzz/message_kludges/";
  struct Case {
    const char* file;
    bool carries;
  };
  // "kludges_in_second" needs the walk to step past the first message, and "bad_counts" needs it
  // to stop at an impossible count.
  for (const Case& c : {Case{"kludges_in_second", true}, Case{"classic", false}, Case{"bad_counts", false}}) {
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(dir + c.file, bytes).ok()) << c.file;
    EXPECT_EQ(MessagesCarryKludges(bytes), c.carries) << c.file;
  }
  // An empty head is shorter than two blocks, so the loop never runs.
  EXPECT_FALSE(MessagesCarryKludges(""));
}

TEST(LongHeaders, AFormFieldKeepsTheLongValueItBegins) {
  const std::string long_value = "John Q Smith of the very long names club";
  EXPECT_EQ(KeptLongValue(long_value, "JOHN Q SMITH OF THE VERY ", 25), long_value);  // upper-cased by the field
  // With a 33-character field, the beginning compared is the long value's first 33 characters.
  EXPECT_EQ(KeptLongValue(long_value, "John Q Smith of the very long nam", 33), long_value);
  // The shortened field no longer matches the beginning, and its 12 characters are within 25, so
  // nothing is kept.
  EXPECT_EQ(KeptLongValue(long_value, "JOHN Q SMITH", 25), "");                    // shortened by the user
  EXPECT_EQ(KeptLongValue(long_value, "Somebody else", 25), "");
  EXPECT_EQ(KeptLongValue("", "A subject typed longer than 25", 39), "A subject typed longer than 25");
  EXPECT_EQ(KeptLongValue("", "Short subject", 39), "");
  // The field does not begin the long value, but its 30 characters exceed 25, so the typed text
  // becomes the value.
  EXPECT_EQ(KeptLongValue(long_value, "Another subject longer than 25", 39), "Another subject longer than 25");
}

TEST(LongHeaders, KludgeLinesOnlyForValuesLongerThanTheField) {
  ExtendedHeader values;
  EXPECT_EQ(LongHeaderLines(values), "");
  values.to = "ALL";
  // Exactly 25 characters is still no long value; the 26-character From below is the first to get
  // a line.
  values.from = "Exactly twenty-five chars";
  values.subject = "Short";
  EXPECT_EQ(LongHeaderLines(values), "");
  values.from = "A name of twenty-six chars";
  values.subject = "A subject of more than twenty-five characters";
  EXPECT_EQ(LongHeaderLines(values),
            "From: A name of twenty-six chars\xE3"
            "Subject: A subject of more than twenty-five characters\xE3\xE3");
  values.to = std::string(300, 'x');
  // A 300-character To yields "To: " followed by 255 characters and E3h, showing the cap.
  EXPECT_EQ(LongHeaderLines(values).substr(0, 4 + kMaxExtendedValue + 1), "To: " + std::string(255, 'x') + "\xE3");
}

}  // namespace
