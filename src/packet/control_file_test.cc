#include "packet/control_file.h"

#include <gtest/gtest.h>

#include <utility>

#include <filesystem>
#include <string>
#include <vector>

#include "app/fatal_exit.h"
#include "packet/conference_table.h"
#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;

// Packets other software wrote, kept read-only beside the checkout.
const fs::path kRealPackets = fs::path(QP_SOURCE_DIR) / "testdata/real-packets";

// CR LF endings, as a DOS door writes them; the reader drops the CR and ends the line at the LF.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Lines 1 to 10 of an ordinary control file, with the lines a case wants
// to change replaced.
std::vector<std::string> Head(const std::string& sysop = "Sam Sysop, Sysop", const std::string& registration = "00000,DEMO",
                              const std::string& user = "JOHN DOE") {
  return {"Demo BBS", "Springfield", "555-0100", sysop, registration, "06-15-1994,12:00:00", user, "", "0", "0"};
}

// Takes `a` by value so that each call builds a fresh list.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class ControlFileTest : public ::testing::Test {
 protected:
  // The directory must be current before the first Read, because ResolveFileName is called with a
  // bare "CONTROL.DAT".
  ControlFileTest() {
    fs::current_path(work.path());
    AllocateConferenceTable(program());
    program().PacketList.push_back(PacketEntry{"MYPACKET", 0, 0, 0, "MYPACKET.QWK"});
  }
  Program& program() { return rig.program; }
  // The returned Status is dropped; the missing-file test calls ReadControlFile itself.
  void Read(const std::string& text, const std::string& file_name = "CONTROL.DAT") {
    WriteFile(work / file_name, text);
    ReadControlFile(program());
  }
  // Goes through the non-const operator[], which adds a record for every slot it reads, so counts
  // of held() use std::as_const instead.
  const std::string& Name(int conference) { return program().ConferenceTable[conference].name; }

  // Declared first, so it is constructed before the others and destroyed after them.
  CurrentDirGuard guard;
  TempDir work;
  TestRig rig;
};

// "Sam Sysop  " before the comma is upper-cased and right-trimmed to "SAM SYSOP". The user line
// "sam sysop" equals that ignoring case, so SysopMode becomes 1 while UserName keeps its own case.
TEST_F(ControlFileTest, SysopLineGivesTheUpperCasedNameBeforeTheComma) {
  Read(Lines(Concat(Head("Sam Sysop  , the boss", "00000,DEMO", "sam sysop"), {"0", "0", "Main"})));
  EXPECT_EQ(program().SysopName, "SAM SYSOP");
  EXPECT_EQ(program().UserName(), "sam sysop");
  EXPECT_EQ(program().SysopMode, 1);
}

// "sysop" matches "SYSOP" ignoring case, so the user takes SysopName, and that equality then sets
// SysopMode.
TEST_F(ControlFileTest, UserLineReadingSysopBecomesTheSysopsName) {
  Read(Lines(Concat(Head("Sam Sysop, Sysop", "00000,DEMO", "sysop"), {"0", "0", "Main"})));
  EXPECT_EQ(program().UserName(), "SAM SYSOP");
  EXPECT_EQ(program().SysopMode, 1);
}

// Without a comma TakeSysopLine returns before touching SysopName. The user's trailing spaces are
// trimmed, and "JOHN DOE" differs from "EARLIER", so SysopMode stays 0.
TEST_F(ControlFileTest, SysopLineWithoutACommaKeepsTheOldName) {
  program().SysopName = "EARLIER";
  Read(Lines(Concat(Head("Nobody In Particular", "00000,DEMO", "JOHN DOE  "), {"0", "0", "Main"})));
  EXPECT_EQ(program().SysopName, "EARLIER");
  EXPECT_EQ(program().UserName(), "JOHN DOE");
  EXPECT_EQ(program().SysopMode, 0);
}

struct RegistrationCase {
  const char* line;
  int door_before;
  const char* bbs_id;
  int door_after;
};

class RegistrationLine : public ControlFileTest, public ::testing::WithParamInterface<RegistrationCase> {};

TEST_P(RegistrationLine, SetsTheIdentifierAndTheDoor) {
  const RegistrationCase& c = GetParam();
  program().DoorType = c.door_before;
  Read(Lines(Concat(Head("Sam Sysop, Sysop", c.line), {"0", "0", "Main"})));
  EXPECT_EQ(program().BbsId, c.bbs_id);
  EXPECT_EQ(program().DoorType, c.door_after);
}

// 20001 is above 20000 and so gives TomCat, except over MarkMail; 20000 itself does not. "12345"
// has no comma, so the packet name is used. NINECHARS is over 8 characters, and a space, ';' or
// '$' is refused. For "30000,$(id)" the identifier falls back while the door still becomes TomCat,
// since the door test reads only the number.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistrationLine,
    ::testing::Values(RegistrationCase{"20001,TCBBS", kDoorQMail, "TCBBS", kDoorTomCat},
                      RegistrationCase{"20001,TCBBS", kDoorMarkMail, "TCBBS", kDoorMarkMail},
                      RegistrationCase{"20000,EDGE", kDoorQMail, "EDGE", kDoorQMail},
                      RegistrationCase{"12345", kDoorQMail, "MYPACKET", kDoorQMail},
                      RegistrationCase{"abc,WORDS", kDoorQMail, "WORDS", kDoorQMail},
                      RegistrationCase{"0,MY_BBS-1", kDoorQMail, "MY_BBS-1", kDoorQMail},
                      RegistrationCase{"0,TRAIL  ", kDoorQMail, "TRAIL", kDoorQMail},
                      // Unsafe or non-DOS identifiers fall back to the packet's name.
                      RegistrationCase{"0,../../x", kDoorQMail, "MYPACKET", kDoorQMail},
                      RegistrationCase{"0,NINECHARS", kDoorQMail, "MYPACKET", kDoorQMail},
                      RegistrationCase{"0,A B", kDoorQMail, "MYPACKET", kDoorQMail},
                      RegistrationCase{"0,X;rm", kDoorQMail, "MYPACKET", kDoorQMail},
                      RegistrationCase{"0,", kDoorQMail, "MYPACKET", kDoorQMail},
                      RegistrationCase{"30000,$(id)", kDoorQMail, "MYPACKET", kDoorTomCat}));

TEST_F(ControlFileTest, BoardNameIsCutToFortyAndALongLineSpillsIntoTheNext) {
  // Line 1 has 90 characters: 80 are read as line 1, the other 10 as line
  // 2, so every later line is read one place early.
  const std::string board = std::string(45, 'B') + std::string(45, 'C');
  Read(Lines({board, "Springfield", "Phone, the sysop line now", "Sam Sysop, Sysop", "0,DEMO", "JOHN DOE", "",
              "", "", "0", "0", "Main"}));
  EXPECT_EQ(program().BoardName, std::string(40, 'B'));
  EXPECT_EQ(program().SysopName, "PHONE");
}

TEST_F(ControlFileTest, ALineOfExactlyTheLimitIsOneLine) {
  const std::string board(80, 'B');
  Read(Lines(Concat({board, "x", "x", "Sam Sysop, Sysop", "0,DEMO", "d", "JOHN DOE", "", "0", "0"}, {"0", "0", "Main"})));
  EXPECT_EQ(program().SysopName, "SAM SYSOP");
  EXPECT_EQ(program().BbsId, "DEMO");
}

TEST_F(ControlFileTest, ConferenceNamesAreCutToTenAndUnlistedSlotsAreEmpty) {
  // A count of 2 means 3 pairs, and the highest number 7 gives a ConferenceLimit of 10.
  Read(Lines(Concat(Head(), {"2", "0", "Main Board", "1", "Fifteen chars!!", "7", "Seven"})));
  EXPECT_EQ(Name(0), "Main Board");
  EXPECT_EQ(Name(1), "Fifteen ch");
  EXPECT_EQ(Name(7), "Seven");
  // Every slot the file does not list reads the unlisted record, which ForgetNames named
  // "-empty-".
  for (int slot : {2, 6, 8, 100, 2499, 2500, 65535}) EXPECT_EQ(Name(slot), "-empty-") << slot;
  EXPECT_EQ(Name(kPersonalSlot), "Personal");
  EXPECT_EQ(Name(kRepliesSlot), "Replies");
  EXPECT_EQ(program().ConferenceLimit, 10);
  EXPECT_EQ(program().PersonalConference, kPersonalSlot);
  EXPECT_EQ(program().RepliesConference, kRepliesSlot);
  EXPECT_EQ(program().ConferenceTable[1].full_name, "Fifteen chars!!");
  EXPECT_TRUE(IsListedConference(program(), 7));
  EXPECT_FALSE(IsListedConference(program(), 6));
}

// Boards of today number their conferences up to 65535 and name them at
// length; a long name line used to split and shift every pair after it.
TEST_F(ControlFileTest, LongNamesAreReadWholeAndNumbersReachTheTopOfTwoBytes) {
  // A count of 4 means 5 pairs. 65536 is out of range, so it is skipped with its name, and "HELLO"
  // becomes the welcome line.
  const std::string long_name = "Private mail for you and nobody else at all";  // 43 characters
  Read(Lines(Concat(Head(), {"4", "0", long_name, "1001", "Synchronet Programming Discussion", "4017",
                             "Last Of Them", "65535", "Top", "65536", "Beyond two bytes", "HELLO"})));
  // A record for each conference listed and the two pseudo-conferences,
  // not one for every number up to 65535.
  EXPECT_EQ(std::as_const(program()).ConferenceTable.held().size(), 6u);
  // std::as_const selects the const operator[], which returns the unlisted record without adding
  // slot 1002 to held().
  EXPECT_EQ(std::as_const(program()).ConferenceTable[1002].name, "-empty-");
  EXPECT_EQ(Name(0), "Private ma");
  EXPECT_EQ(program().ConferenceTable[0].full_name, long_name);
  EXPECT_EQ(DisplayName(program(), 1001), "Synchronet Programming Discussion");
  EXPECT_EQ(Name(4017), "Last Of Th");
  EXPECT_EQ(Name(65535), "Top");
  // 65535 + 3 = 65538, which counts the Personal and Replies slots.
  EXPECT_EQ(program().ConferenceLimit, 65535 + 3);
  EXPECT_EQ(program().WelcomeFile, "HELLO");
  for (int listed : {0, 1001, 4017, 65535}) EXPECT_TRUE(IsListedConference(program(), listed)) << listed;
  EXPECT_FALSE(IsListedConference(program(), 1002));
  EXPECT_EQ(Name(kPersonalSlot), "Personal");
}

// A name past 79 characters (the length the other lines are read in) is
// still one line: read in pieces, its rest would be taken for the next
// number and every later pair would shift.
TEST_F(ControlFileTest, ANameOverSeventyNineCharactersKeepsTheLaterPairsInStep) {
  std::string long_name;
  for (int i = 0; long_name.size() < 120; ++i) long_name += "Part" + std::to_string(i) + " ";
  long_name += "12 end";  // a number where a 79-character piece would stop
  // A count of 2 means three pairs: 3, 7 and 9. The "12" inside the long name must not start a
  // pair, and 0 is never named.
  Read(Lines(Concat(Head(), {"2", "3", long_name, "7", "Seven", "9", "Nine", "HELLO", "NEWS", "GOODBYE"})));
  EXPECT_EQ(program().ConferenceTable[3].full_name, long_name);
  EXPECT_EQ(Name(7), "Seven");
  EXPECT_EQ(Name(9), "Nine");
  EXPECT_FALSE(IsListedConference(program(), 12));
  EXPECT_FALSE(IsListedConference(program(), 0));
  EXPECT_EQ(program().WelcomeFile, "HELLO");
  EXPECT_EQ(program().GoodbyeFile, "GOODBYE");
}

TEST_F(ControlFileTest, ARepeatedNumberKeepsTheLaterName) {
  Read(Lines(Concat(Head(), {"2", "5", "First", "0", "Main", "5", "Second"})));
  EXPECT_EQ(Name(5), "Second");
  // 5 is the highest number, so the limit is 8 however often it is listed.
  EXPECT_EQ(program().ConferenceLimit, 8);
}

TEST_F(ControlFileTest, ConferenceLimitIsTheHighestNumberPlusThree) {
  struct Case {
    std::vector<std::string> pairs;
    int limit;
  } cases[] = {
      {{"2", "0", "A", "1", "B", "7", "C"}, 10},
      {{"1", "300", "High", "0", "Main"}, 303},
      {{"0", "253", "Edge"}, 256},
      {{"0", "0", "Main"}, 3},
  };
  // Every case reads into the same fixture; ParseControlFile starts fresh contents each time, so
  // each limit comes from its own file.
  for (const Case& c : cases) {
    Read(Lines(Concat(Head(), c.pairs)));
    EXPECT_EQ(program().ConferenceLimit, c.limit);
  }
}

TEST_F(ControlFileTest, NumberReaderSwallowsEmptyLinesBeforeTheName) {
  // ReadNumber skips the empty lines before "1" and before "0". It also skips all white space
  // after a number, so the two empty lines after "0" are swallowed and "Main" is read as that
  // pair's name.
  Read(Lines(Concat(Head(), {"", "1", "", "0", "", "", "Main", "4", "Four", "HELLO", "NEWS", "BYE"})));
  EXPECT_EQ(Name(0), "Main");
  EXPECT_EQ(Name(4), "Four");
  EXPECT_EQ(program().WelcomeFile, "HELLO");
  EXPECT_EQ(program().GoodbyeFile, "BYE");
}

TEST_F(ControlFileTest, ConferenceNumbersWithoutASlotAreSkippedWithTheirNames) {
  // A count of 3 means 4 pairs. 70000 and -4 are skipped after their names are read, and the
  // highest in range is 5, so the limit is 8.
  Read(Lines(Concat(Head(), {"3", "70000", "Too High", "-4", "Negative", "5", "Five", "0", "Main", "HELLO"})));
  EXPECT_EQ(Name(5), "Five");
  EXPECT_EQ(Name(0), "Main");
  EXPECT_EQ(program().ConferenceLimit, 8);
  EXPECT_EQ(program().WelcomeFile, "HELLO");
  EXPECT_EQ(Name(kPersonalSlot), "Personal");
}

TEST_F(ControlFileTest, ScreenFileNamesAreTakenOnlyWhenPlain) {
  // "../HELLO" and "/etc/passwd" are not plain names, so their fields are set empty; "NEWS" is
  // kept.
  Read(Lines(Concat(Head(), {"0", "0", "Main", "../HELLO", "NEWS", "/etc/passwd"})));
  EXPECT_EQ(program().WelcomeFile, "");
  EXPECT_EQ(program().NewsFile, "NEWS");
  EXPECT_EQ(program().GoodbyeFile, "");
}

struct UserInfoCase {
  std::vector<std::string> tail;  // after the skipped line
  int values_read;
};

class UserInformation : public ControlFileTest, public ::testing::WithParamInterface<UserInfoCase> {};

TEST_P(UserInformation, CountRuleDecidesHowManyValuesAreRead) {
  const UserInfoCase& c = GetParam();
  // "skipped" is the line ParseControlFile reads and discards before the user information count.
  std::vector<std::string> lines = Concat(Head(), {"0", "0", "Main", "HELLO", "NEWS", "BYE", "skipped"});
  lines = Concat(lines, c.tail);
  // Forty values, so every count has lines to read; more than 25 are never stored.
  for (int i = 0; i < 40; ++i) lines.push_back("value " + std::to_string(i));
  Read(Lines(lines));
  for (int i = 0; i < kUserInfoCount; ++i) {
    if (i < c.values_read) {
      EXPECT_EQ(program().UserInfoTable[i], "value " + std::to_string(i)) << i;
    } else {
      EXPECT_EQ(program().UserInfoTable[i], kUserInfoMacros[i]) << i;
    }
  }
}

// A count of 0 makes the next line the count, so "0" then "25" stores 25. A count of 24 is raised
// to 25, and 31 is capped at 25. A count of -3 runs no reads.
INSTANTIATE_TEST_SUITE_P(Counts, UserInformation,
                         ::testing::Values(UserInfoCase{{"3"}, 3}, UserInfoCase{{"0", "25"}, 25},
                                           UserInfoCase{{"24"}, 25}, UserInfoCase{{"0", "2"}, 2},
                                           UserInfoCase{{"31"}, 25}, UserInfoCase{{"-3"}, 0},
                                           UserInfoCase{{"none"}, 0}));

TEST_F(ControlFileTest, UserInformationIsResetForEveryPacket) {
  program().UserInfoTable[2] = "OLD CITY";
  // This file ends before any user information, yet ResetUserInfo still runs, so slot 2 goes back
  // to "@CITY@".
  Read(Lines(Concat(Head(), {"0", "0", "Main", "HELLO", "NEWS", "BYE"})));
  EXPECT_EQ(program().UserInfoTable[2], "@CITY@");
}

TEST_F(ControlFileTest, MissingLinesKeepTheirOldValues) {
  program().WelcomeFile = "OLDHELLO";
  program().BbsId = "OLDID";
  program().UserName() = "OLD USER";
  program().ConferenceTable[3].name = "Stale";
  Read(Lines({"Short BBS", "place", "phone", "Sam Sysop, Sysop"}));
  EXPECT_EQ(program().BoardName, "Short BBS");
  EXPECT_EQ(program().SysopName, "SAM SYSOP");
  EXPECT_EQ(program().BbsId, "OLDID");
  EXPECT_EQ(program().UserName(), "OLD USER");
  EXPECT_EQ(program().WelcomeFile, "OLDHELLO");
  // ForgetNames still runs. Slot 3's record has the same count and flag as the unlisted one, so it
  // is dropped and reads "-empty-"; no pairs leave the limit at 3.
  EXPECT_EQ(Name(3), "-empty-");
  EXPECT_EQ(program().ConferenceLimit, 3);
}

TEST_F(ControlFileTest, AnEndOfFileMarkEndsTheFile) {
  // The Ctrl-Z cuts the file before "NEWS", so the news line is absent and NewsFile keeps its
  // earlier empty value.
  Read(Lines(Concat(Head(), {"0", "0", "Main", "HELLO"})) + "\x1A" + "NEWS\r\n");
  EXPECT_EQ(program().WelcomeFile, "HELLO");
  EXPECT_EQ(program().NewsFile, "");
}

TEST_F(ControlFileTest, LineEndsMayBeBareLineFeeds) {
  std::string text;
  for (const std::string& line : Concat(Head(), {"0", "0", "Main", "HELLO"})) text += line + "\n";
  Read(text);
  EXPECT_EQ(program().UserName(), "JOHN DOE");
  EXPECT_EQ(Name(0), "Main");
  EXPECT_EQ(program().WelcomeFile, "HELLO");
}

TEST_F(ControlFileTest, ThePlainMenuFileIsDeletedWhateverItsCase) {
  WriteFile(work / "qmenu.dat", "menu");
  std::vector<std::string> lines = Head();
  lines[7] = "QMENU.DAT";
  Read(Lines(Concat(lines, {"0", "0", "Main"})));
  EXPECT_FALSE(fs::exists(work / "qmenu.dat"));
}

TEST_F(ControlFileTest, AMenuFileNameThatLeavesTheWorkDirectoryIsIgnored) {
  TempDir outside;
  WriteFile(outside / "victim", "keep me");
  std::vector<std::string> lines = Head();
  // Both an absolute path and a "../" path fail IsPlainFileName, so DeleteMenuFile returns before
  // resolving anything.
  for (const std::string& name : {outside / "victim", std::string("../") + outside.path().filename().string() + "/victim"}) {
    lines[7] = name;
    Read(Lines(Concat(lines, {"0", "0", "Main"})));
    EXPECT_TRUE(fs::exists(outside / "victim")) << name;
  }
}

TEST_F(ControlFileTest, TheFileIsFoundInAnyCase) {
  Read(Lines(Concat(Head(), {"0", "0", "Lower"})), "control.dat");
  EXPECT_EQ(Name(0), "Lower");
}

TEST_F(ControlFileTest, NoControlFileIsReportedAndLeavesTheRunAlone) {
  program().BoardName = "Kept";
  // No file was written, so the result is kMissing, its message names CONTROL.DAT, and BoardName
  // is left as it was.
  const Status status = ReadControlFile(program());
  EXPECT_EQ(status.code(), StatusCode::kMissing);
  EXPECT_NE(status.what().find("CONTROL.DAT"), std::string::npos) << status.what();
  EXPECT_EQ(program().BoardName, "Kept");
}

// Packets other software wrote.
class RealControlFiles : public ControlFileTest {};

TEST_F(RealControlFiles, BuiltInExportWithLowerCaseNames) {
  fs::copy_file(kRealPackets / "pcboard15/control.dat", work / "control.dat");
  ReadControlFile(program());
  // 41 characters, cut to 40.
  EXPECT_EQ(program().BoardName, "\xAE\xAE PCBoard Professional Bulletin Board \xAF");
  EXPECT_EQ(program().SysopName, "SYSOP");
  EXPECT_EQ(program().BbsId, "UNNAMED");
  EXPECT_EQ(program().UserName(), "SYSOP");
  EXPECT_EQ(program().SysopMode, 1);
  EXPECT_EQ(Name(0), "Main Board");
  EXPECT_EQ(Name(1), "-empty-");
  // A limit of 3 means the highest conference number in the file is 0.
  EXPECT_EQ(program().ConferenceLimit, 3);
  EXPECT_EQ(program().WelcomeFile, "WELCOME");
  EXPECT_EQ(program().NewsFile, "NEWS");
  EXPECT_EQ(program().GoodbyeFile, "LOGOFF");
  EXPECT_EQ(program().UserInfoTable[0], "@USER@");
}

TEST_F(RealControlFiles, GoServerPacketInsideItsArchive) {
  const std::string packet = (kRealPackets / "vision3/VISION3.QWK").string();
  // Only CONTROL.DAT is extracted into the work directory. This needs unzip on the path, and
  // ASSERT stops the test if the extraction fails.
  ASSERT_EQ(rig.system.RunProgram("unzip", {"-q", "-o", packet, "CONTROL.DAT", "-d", work.path().string()}), 0);
  ReadControlFile(program());
  EXPECT_EQ(program().BoardName, "ViSiON/3 BBS");
  EXPECT_EQ(program().SysopName, "");
  EXPECT_EQ(program().BbsId, "VISION3");
  EXPECT_EQ(program().DoorType, kDoorQMail);
  EXPECT_EQ(program().UserName(), "testuser");
  EXPECT_EQ(Name(0), "Email");
  EXPECT_EQ(Name(1), "General");
  // A limit of 4 means the highest conference number is 1.
  EXPECT_EQ(program().ConferenceLimit, 4);
  EXPECT_EQ(program().GoodbyeFile, "GOODBYE");
}

}  // namespace
