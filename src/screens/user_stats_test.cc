// The user statistics page: the template with the packet's values, the
// macros a packet does not supply left as their names, and values that
// would overflow a row or carry control bytes.
#include "screens/user_stats.h"

#include <gtest/gtest.h>

#include "testing/test_support.h"

namespace {

class UserStatsTest : public testing::Test {
 protected:
  UserStatsTest() { rig.terminal.Type("x"); }
  std::string Row(int row) const { return rig.terminal.Screen().RowText(row); }
  testing::AssertionResult RowStarts(int row, const std::string& expected) const {
    if (Row(row).rfind(expected, 0) == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "row " << row << " is \"" << Row(row) << "\"";
  }
  TestRig rig;
  Program& program = rig.program;
};

TEST_F(UserStatsTest, TemplateWithThePacketsValues) {
  program.UserInfoTable[0] = "JOHN DOE";
  program.UserInfoTable[1] = "JOHN";
  program.UserInfoTable[2] = "Springfield";
  program.UserInfoTable[11] = "1234";  // @DLBYTES@
  program.UserInfoTable[12] = "56";    // @DLFILES@
  ShowUserStatistics(program);
  EXPECT_EQ(rig.terminal.PendingKeys(), 0u);
  EXPECT_EQ(Row(1).substr(0, 79), std::string(78, '\xC4') + " ");
  EXPECT_TRUE(RowStarts(2, "Statistics for JOHN DOE, first name JOHN, at @SYSDATE@ at @SYSTIME@."));
  EXPECT_TRUE(RowStarts(4, "You are calling from              : Springfield"));
  EXPECT_TRUE(RowStarts(11, "You have downloaded               : 56 files totalling 1234K bytes  "));
  EXPECT_EQ(Row(19).substr(0, 78), std::string(78, '\xC4'));
  EXPECT_TRUE(RowStarts(25, "  Press any key to continue"));
}

TEST_F(UserStatsTest, WithoutStatisticsEveryMacroShowsItsName) {
  ShowUserStatistics(program);
  EXPECT_TRUE(RowStarts(7, "Your security level is            : @SECURITY@ and expires on @EXPDATE@"));
}

TEST_F(UserStatsTest, AFullRowLeavesAnEmptyOneAndControlBytesStayInTheirCells) {
  program.UserInfoTable[2] = std::string(40, 'C') + "\r\n\x1B[2J";  // longer than the row holds
  ShowUserStatistics(program);
  EXPECT_TRUE(RowStarts(4, "You are calling from              : " + std::string(40, 'C') + "\r\n\x1B["));
  EXPECT_EQ(Row(5), std::string(80, ' '));
  EXPECT_TRUE(RowStarts(6, "Your business/data phone number is: "));
}

}  // namespace
