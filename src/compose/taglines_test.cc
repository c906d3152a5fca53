/*
 * Tests tagline stepping, the macro texts, the tag block and adding taglines, using a fixture that
 * works inside a temporary directory. Each test starts with two taglines, "One" and "Two", with
 * the second one current, taglines on and an UntaggedCount of 7. The rig supplies the program, a
 * scripted terminal and the clock whose date the block tests expect. Companion tests write the
 * area file and the tagline file into that directory, which is also the program directory.
 */
#include "compose/taglines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "packet/program.h"
#include "testing/test_support.h"
#include "ui/keys.h"

namespace fs = std::filesystem;

namespace {

std::tm At(int year, int month, int day, int hour, int minute) {
  std::tm when{};
  when.tm_year = year - 1900;
  when.tm_mon = month - 1;
  when.tm_mday = day;
  when.tm_hour = hour;
  when.tm_min = minute;
  // tm_isdst -1 lets mktime choose daylight saving, and the localtime_r round trip fills in
  // tm_wday for DayNameText.
  when.tm_isdst = -1;
  std::time_t time = std::mktime(&when);
  localtime_r(&time, &when);
  return when;
}

class TaglinesTest : public testing::Test {
 protected:
  TaglinesTest() {
    // Members are built before this body runs, so keep_directory exists before the current
    // directory is changed.
    fs::current_path(dir.path());
    ConfigRecord& config = rig.program.config;
    config.ProgramDir = dir.dir();
    config.TaglineTable = {"One", "Two"};
    config.TaglineCount = 2;
    config.CurrentTagline = 2;
    config.TaglineOn = 1;
    config.UntaggedCount = 7;
  }
  TempDir dir;
  CurrentDirGuard keep_directory;
  TestRig rig;
};

TEST_F(TaglinesTest, StepsWrapRound) {
  NextTagline(rig.program.config);
  EXPECT_EQ(rig.program.config.CurrentTagline, 1);
  PreviousTagline(rig.program.config);
  EXPECT_EQ(rig.program.config.CurrentTagline, 2);
  rig.program.config.AutoTagline = 0;
  // With AutoTagline 0 nothing moves, even though TaglineOn is 1.
  AdvanceTagline(rig.program.config);
  EXPECT_EQ(rig.program.config.CurrentTagline, 2);
  rig.program.config.AutoTagline = 1;
  AdvanceTagline(rig.program.config);
  EXPECT_EQ(rig.program.config.CurrentTagline, 1);
}

TEST_F(TaglinesTest, TimeDateAndDayTexts) {
  struct Case {
    int hour, minute;
    const char* text;
  };
  // The cases cover midnight, noon, a padded morning hour, a converted afternoon hour and the last
  // minute of the day.
  for (const Case& c : {Case{0, 30, "12:30 am"}, Case{12, 30, "12:30 pm"}, Case{9, 5, " 9:05 am"},
                        Case{14, 5, " 2:05 pm"}, Case{23, 59, "11:59 pm"}}) {
    EXPECT_EQ(TimeText(At(1994, 6, 14, c.hour, c.minute)), c.text);
  }
  EXPECT_EQ(DayNameText(At(1994, 6, 14, 14, 5)), "Tuesday");
  EXPECT_EQ(DateText(At(1994, 6, 14, 14, 5)), "06/14/94");
  EXPECT_EQ(DateText(At(2026, 1, 2, 14, 5)), "01/02/26");
  EXPECT_EQ(DateText(At(2000, 12, 31, 14, 5)), "12/31/00");
}

TEST_F(TaglinesTest, TagBlockWithMacrosReplacedOnce) {
  // The second @DATE@ stays as written, so each macro is filled in at its first occurrence only.
  rig.program.config.TaglineTable[1] = "@DAY@ at @TIME@ and @DATE@ @DATE@";
  std::tm now = At(1994, 6, 15, 12, 0);  // the rig's clock
  EXPECT_EQ(BuildTagBlock(rig.program), "---\xE3 \xFE QP 1.38 \xFE " + DayNameText(now) + " at 12:00 pm and " +
                                            "06/15/94 @DATE@\xE3");
  EXPECT_EQ(rig.program.config.UntaggedCount, 0);
}

TEST_F(TaglinesTest, TaglinesOffGiveNothingAndCountUntaggedParts) {
  rig.program.config.TaglineOn = 0;
  EXPECT_EQ(BuildTagBlock(rig.program), "");
  EXPECT_EQ(BuildTagBlock(rig.program), "");
  // Both calls count the part even though taglines are off, so 7 becomes 9.
  EXPECT_EQ(rig.program.config.UntaggedCount, 9);
}

TEST_F(TaglinesTest, NoStoredTaglineStillGivesBothLines) {
  rig.program.config.TaglineTable.clear();
  rig.program.config.TaglineCount = 0;
  rig.program.config.CurrentTagline = 0;
  // An empty table still gives the dashes line and a mark line with an empty tagline.
  EXPECT_EQ(BuildTagBlock(rig.program), "---\xE3 \xFE QP 1.38 \xFE \xE3");
}

TEST_F(TaglinesTest, CompanionTaglineIsUsedOnceWithTheChangedMark) {
  // The length argument keeps the embedded NULs, making the area file 16 bytes long.
  WriteFile(dir / kCompanionAreaFile, std::string("KVTAG01\0\0\0\0\0\0\0\0\0", 16));
  WriteFile(dir / "KVTAG01", "Word\r\nsecond line\r\n");
  EXPECT_EQ(BuildTagBlock(rig.program), "---\xE3 \xFE QP 1\xFA" "38 \xFE Word\xE3");
  EXPECT_FALSE(fs::exists(dir / "KVTAG01"));
  // The file is gone after the first call, so the second call falls back to the current tagline,
  // "Two", with the mark unchanged.
  EXPECT_EQ(BuildTagBlock(rig.program), "---\xE3 \xFE QP 1.38 \xFE Two\xE3");
}

// The area names a file of the work directory by a plain name only: a
// path that would resolve (a folder KV beside the file it leads to) is
// not followed, and the file stays.
TEST_F(TaglinesTest, CompanionAreaNamingAPathIsIgnored) {
  fs::create_directories(dir / "KV");
  WriteFile(dir / "x", "Leaked");
  WriteFile(dir / kCompanionAreaFile, "KV/../x");
  // This confirms the path would resolve, so the refusal comes from the name check and not from a
  // missing file.
  ASSERT_TRUE(fs::exists(dir / "KV/../x"));
  EXPECT_EQ(BuildTagBlock(rig.program), "---\xE3 \xFE QP 1.38 \xFE Two\xE3");
  EXPECT_TRUE(fs::exists(dir / "x"));
}

// A file of the companion's name that came with the packet is the board's,
// not the companion's: it is never taken as the user's tagline.
TEST_F(TaglinesTest, ACompanionFileThatCameWithThePacketIsNotTaken) {
  WriteFile(dir / kCompanionAreaFile, "KVTAG01");
  WriteFile(dir / "kvtag01", "Board's own words");
  // Names in PacketFileNames are stored in upper case.
  rig.program.PacketFileNames = {"KVTAG01"};
  EXPECT_EQ(BuildTagBlock(rig.program), "---\xE3 \xFE QP 1.38 \xFE Two\xE3");
  EXPECT_TRUE(fs::exists(dir / "kvtag01"));
}

TEST_F(TaglinesTest, AddingATagline) {
  // Keys are queued before the call, and EditField reads them.
  rig.terminal.Type("Fresh").Key(key::kEnter);
  AddTagline(rig.program, 2, 13);
  EXPECT_EQ(rig.program.config.TaglineCount, 3);
  EXPECT_EQ(CurrentTaglineText(rig.program.config), "Fresh");

  rig.terminal.Type("Gone").Key(key::kEsc);
  AddTagline(rig.program, 2, 13);
  EXPECT_EQ(rig.program.config.TaglineCount, 4);
  EXPECT_EQ(rig.program.config.TaglineTable[3], "");
  // After Esc the fourth entry exists but is empty, and the current tagline stays at the one added
  // before.
  EXPECT_EQ(rig.program.config.CurrentTagline, 3);
}

TEST_F(TaglinesTest, AFullTableAsksBeforeChangingTheCurrentOne) {
  rig.program.config.TaglineTable.assign(kTaglineCapacity, "old");
  rig.program.config.TaglineCount = kTaglineCapacity;
  // "N" declines the full-table question, so the current entry, index 1, stays untouched.
  rig.terminal.Type("N");
  AddTagline(rig.program, 2, 13);
  EXPECT_EQ(rig.program.config.TaglineTable[1], "old");
  rig.terminal.Type("Y").Type("new").Key(key::kEnter);
  AddTagline(rig.program, 2, 13);
  EXPECT_EQ(rig.program.config.TaglineTable[1], "new");
  EXPECT_EQ(rig.program.config.TaglineCount, kTaglineCapacity);
}

}  // namespace
