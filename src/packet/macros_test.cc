/*
 * Tests macro replacement: single macros, case-sensitive names, the two '@' rule for expansion,
 * and the cut to the limit that follows it.
 */
#include "packet/macros.h"

#include <gtest/gtest.h>

#include "testing/test_support.h"

namespace {

// Each case also covers a miss, a lower-case text, a longer replacement and an empty one.
TEST(ReplaceMacro, ReplacesOnlyTheFirstOccurrence) {
  struct Case {
    const char* text;
    const char* macro;
    const char* replacement;
    const char* result;
  } cases[] = {
      {"save @CONF@ and @CONF@", "@CONF@", "7", "save 7 and @CONF@"},
      {"no macro here", "@CONF@", "7", "no macro here"},
      {"@to@ lower case", "@TO@", "JOHN", "@to@ lower case"},
      {"@TO@ moves the rest", "@TO@", "A MUCH LONGER NAME", "A MUCH LONGER NAME moves the rest"},
      {"x@DAY@y", "@DAY@", "", "xy"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    ReplaceMacro(text, c.macro, c.replacement);
    EXPECT_EQ(text, c.result) << c.text;
  }
}

TEST(ReplaceMacro, AnEmptyMacroChangesNothing) {
  std::string text = "unchanged";
  ReplaceMacro(text, "", "X");
  EXPECT_EQ(text, "unchanged");
}

// The rig fills three user information values, and ExpandMacros reads them through rig.program.
class ExpandMacrosTest : public ::testing::Test {
 protected:
  ExpandMacrosTest() {
    rig.program.UserInfoTable[0] = "JOHN DOE";     // @USER@
    rig.program.UserInfoTable[1] = "JOHN";         // @FIRST@
    rig.program.UserInfoTable[24] = "1234";        // @NUMCALLS@
  }
  // The default limit of 79 is longer than any test text, so only tests that pass a limit see a
  // cut.
  std::string Expand(std::string text, std::size_t limit = 79) {
    ExpandMacros(rig.program, text, limit);
    return text;
  }
  TestRig rig;
};

TEST_F(ExpandMacrosTest, ReplacesEachMacroAtItsFirstOccurrence) {
  EXPECT_EQ(Expand("Hi @USER@, @USER@ again; calls @NUMCALLS@"), "Hi JOHN DOE, @USER@ again; calls 1234");
}

// The text has a single '@', so no replacement is tried, and a limit of 9 keeps just "mail me @".
TEST_F(ExpandMacrosTest, ALineWithASingleAtSignIsOnlyCut) {
  EXPECT_EQ(Expand("mail me @DATAPHONE now"), "mail me @DATAPHONE now");
  EXPECT_EQ(Expand("mail me @DATAPHONE now", 9), "mail me @");
}

TEST_F(ExpandMacrosTest, NamesAreCaseSensitive) {
  EXPECT_EQ(Expand("@user@ and @First@"), "@user@ and @First@");
}

// Only @FIRST@ changes, so @CITY@ stays exactly as written.
TEST_F(ExpandMacrosTest, UnsuppliedValuesStayAsTheirMacroName) {
  EXPECT_EQ(Expand("@FIRST@ of @CITY@"), "JOHN of @CITY@");
}

// The expansion gives "JOHN DOE JOHN and more", and the cut to 12 characters leaves "JOHN DOE
// JOH".
TEST_F(ExpandMacrosTest, TheExpandedLineIsCutToTheLimit) {
  EXPECT_EQ(Expand("@USER@ @FIRST@ and more", 12), "JOHN DOE JOH");
}

}  // namespace
