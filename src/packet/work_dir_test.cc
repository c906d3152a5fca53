/*
 * Tests of entering and emptying the work directory, unpacking a mail packet, and unpacking an old
 * reply packet, run with the real zip, unzip and arc programs in a fresh temporary start
 * directory. Each WorkDirTest fixture builds WORK, packets, replies and source directories and
 * makes WORK current, as the program is after entering it. The rig supplies the program, a
 * terminal whose keys are queued with Type, and a shell runner. A failing step is run through
 * EndRunIfAskedFor inside ExitCodeOf, which yields the exit code; those tests first queue "\r" for
 * the exit's warning.
 */
#include "packet/work_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/fatal_exit.h"
#include "exec/command_runner.h"
#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;

// Builds a local time with mktime: tm_year counts from 1900 and tm_mon from zero, so 1994, 6
// becomes 94, 5. tm_isdst -1 lets mktime decide whether summer time applies, so hour 9 stays 9
// o'clock local.
std::time_t LocalTime(int year, int month, int day, int hour) {
  std::tm when{};
  when.tm_year = year - 1900;
  when.tm_mon = month - 1;
  when.tm_mday = day;
  when.tm_hour = hour;
  when.tm_isdst = -1;
  return std::mktime(&when);
}

// Sets both the access time (times[0]) and the modification time (times[1]) to whole seconds. The
// ASSERT fails the test when utimensat fails.
void SetModified(const std::string& path, std::time_t when) {
  struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// A start directory with WORK below it (current), and packet and reply
// directories beside it, with the real archivers configured.
class WorkDirTest : public ::testing::Test {
 protected:
  // The config directories are built from root_.dir() and end in a slash, so a packet path is
  // PacketDir plus its file name. WipeWork 0 with EraseWork 1 is the baseline that the erase tests
  // vary. Changing into WORK comes last, after every path is set.
  void SetUp() override {
    fs::create_directory(root_.path() / "WORK");
    fs::create_directory(root_.path() / "packets");
    fs::create_directory(root_.path() / "replies");
    fs::create_directory(root_.path() / "source");
    Program& p = program();
    p.StartDir = root_.path().string();
    p.WorkDir = p.StartDir + "/WORK";
    p.config.ProgramDir = root_.dir();
    p.config.PacketDir = root_.dir() + "packets/";
    p.config.ReplyDir = root_.dir() + "replies/";
    p.config.ZipExtract = "unzip -o -j -qq";
    p.config.ArcExtract = "arc xon";
    p.config.WipeWork = 0;
    p.EraseWork = 1;
    fs::current_path(p.WorkDir);
  }

  Program& program() { return rig_.program; }
  // Absolute paths, so they stay right whichever directory is current.
  std::string Work(const std::string& name) const { return (root_.path() / "WORK" / name).string(); }
  std::string Source(const std::string& name) const { return (root_.path() / "source" / name).string(); }

  // Sorted so that comparisons do not depend on directory order. Every entry is listed by name,
  // including subdirectories and links.
  std::vector<std::string> WorkFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_.path() / "WORK")) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  void MakeWorkFiles(const std::vector<std::string>& names) {
    for (const std::string& name : names) WriteFile(Work(name), "x");
  }

  // Packs files (name, content) made in the source directory with a real
  // archiver: "zip -j" or "arc a".
  void Pack(const std::string& archiver, const std::string& archive,
            const std::vector<std::pair<std::string, std::string>>& files) {
    // Each name is shell-quoted, and the archiver runs from the source directory, so stored names
    // are relative to it: plain "zip" keeps "deep/BLT-1.0" with its folder. The archiver's output
    // is discarded.
    std::string names;
    for (const auto& [name, content] : files) {
      WriteFile(Source(name), content);
      names += " " + ShellQuote(name);
    }
    std::string command = "cd " + ShellQuote(root_.dir() + "source") + " && " + archiver + " " +
                          ShellQuote(archive) + names + " > /dev/null";
    ASSERT_EQ(rig_.system.RunShell(command), 0) << command;
  }

  // The packet's date and time are stored as DOS words of `when`. UnpackOldReplies compares them
  // with the reply packet's modification time.
  void AddPacket(const std::string& name, const std::string& file_name, std::time_t when) {
    PacketEntry entry;
    entry.name = name;
    entry.file_name = file_name;
    entry.date = DosDateWord(when);
    entry.time = DosTimeWord(when);
    program().PacketList.push_back(entry);
  }

  // guard_ is built first, so it records the current directory before SetUp changes into WORK, and
  // it is destroyed last.
  CurrentDirGuard guard_;
  TempDir root_;
  TestRig rig_;
};

// Starts outside WORK with "//" appended. WorkDir itself must come back without the slashes, and
// WORK must be entered.
TEST_F(WorkDirTest, ChangeToWorkDirStripsSlashesAndEnters) {
  fs::current_path(root_.path());
  program().WorkDir += "//";
  EndRunIfAskedFor(program(), ChangeToWorkDir(program().WorkDir));
  EXPECT_EQ(program().WorkDir, root_.path().string() + "/WORK");
  EXPECT_TRUE(fs::equivalent(fs::current_path(), root_.path() / "WORK"));
}

// A work directory that does not exist ends the run with code 4.
TEST_F(WorkDirTest, MissingWorkDirEndsTheRunWithCode4) {
  program().WorkDir = root_.dir() + "NOWHERE";
  rig_.terminal.Type("\r");  // the exit's warning
  EXPECT_EQ(ExitCodeOf([&] { EndRunIfAskedFor(program(), ChangeToWorkDir(program().WorkDir)); }), 4);
}

// With EraseWork 0 the status line still shows on row 25 and WORK is still entered, but no file is
// removed.
TEST_F(WorkDirTest, EraseWorkOffShowsStatusEntersAndKeepsEverything) {
  MakeWorkFiles({"1.NDX", "NOTES.TXT"});
  fs::current_path(root_.path());
  program().EraseWork = 0;
  EndRunIfAskedFor(program(), EraseWorkDir(program()));
  EXPECT_TRUE(fs::equivalent(fs::current_path(), root_.path() / "WORK"));
  EXPECT_NE(program().console.RowText(25).find("Erasing files in work directory"), std::string::npos);
  EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"1.NDX", "NOTES.TXT"}));
}

// The names differ in case from the stored names ("hello" against "HELLO", "BYE.ANS" against
// "bye.ans", "News" against "NEWS"), and every file must still go. With no key queued, any
// question would find no answer.
TEST_F(WorkDirTest, EraseListAndControlFileNamesLeaveNothingAndAskNothing) {
  program().WelcomeFile = "HELLO";
  program().GoodbyeFile = "bye.ans";
  program().NewsFile = "NEWS";
  MakeWorkFiles({"1.NDX", "personal.ndx", "2.RD", "BOOKMARK", "X.PNT", "TAGFILE.PTR", "BBS.MSG", "CONTROL.DAT",
                 "messages.dat", "BLT-1.0", "blt", "QMENU.ANS", "hello", "BYE.ANS", "News", "NEWFILES.DAT"});
  EndRunIfAskedFor(program(), EraseWorkDir(program()));  // no key queued: a question would fail the test
  EXPECT_EQ(WorkFiles(), std::vector<std::string>{});
}

// EDITOR.BAK and BOOKMARK.TXT match no listed name (BOOKMARK.TXT is not BOOKMARK), so the question
// is asked. "N" keeps both, while 1.NDX is still erased. No pending key means the question took
// the answer.
TEST_F(WorkDirTest, LeftoverFileLeadsToQuestion8AndNKeepsIt) {
  MakeWorkFiles({"1.NDX", "EDITOR.BAK", "BOOKMARK.TXT"});
  rig_.terminal.Type("N");
  EndRunIfAskedFor(program(), EraseWorkDir(program()));
  EXPECT_NE(rig_.terminal.ScreenText().find("Erase files found in the work directory?"), std::string::npos);
  EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"BOOKMARK.TXT", "EDITOR.BAK"}));
  EXPECT_EQ(rig_.terminal.PendingKeys(), 0u);
}

TEST_F(WorkDirTest, LeftoverFileAnsweredYIsErased) {
  MakeWorkFiles({"EDITOR.BAK"});
  rig_.terminal.Type("Y");
  EndRunIfAskedFor(program(), EraseWorkDir(program()));
  EXPECT_EQ(WorkFiles(), std::vector<std::string>{});
}

// WipeWork removes every file, including a name with a space, without a question.
TEST_F(WorkDirTest, WipeWorkErasesEveryFileWithoutAsking) {
  program().config.WipeWork = 1;
  MakeWorkFiles({"EDITOR.BAK", "CONTROL.DAT", "odd name"});
  EndRunIfAskedFor(program(), EraseWorkDir(program()));
  EXPECT_EQ(WorkFiles(), std::vector<std::string>{});
}

// A subdirectory is not a file: WipeWork leaves it, and with no file to erase nothing is asked.
// presents counts the questions shown.
TEST_F(WorkDirTest, WipeWorkWithEmptyDirectoryAsksNothing) {
  program().config.WipeWork = 1;
  fs::create_directory(Work("SUBDIR"));
  EndRunIfAskedFor(program(), EraseWorkDir(program()));
  EXPECT_EQ(WorkFiles(), std::vector<std::string>{"SUBDIR"});
  EXPECT_EQ(rig_.terminal.presents, 0);  // no question was shown
}

// The welcome, goodbye and news names come from the packet. Here they carry "../", an absolute
// path and "*", and none may erase a file outside WORK. LINK.DAT goes as an entry of WORK, while
// the file it points to keeps its content.
TEST_F(WorkDirTest, NamesFromThePacketNeverReachOutsideTheWorkDir) {
  WriteFile(root_ / "OUTSIDE.TXT", "keep");
  WriteFile(Source("TARGET.DAT"), "keep");
  fs::create_symlink(Source("TARGET.DAT"), Work("LINK.DAT"));
  program().WelcomeFile = "../OUTSIDE.TXT";
  program().GoodbyeFile = root_ / "OUTSIDE.TXT";
  program().NewsFile = "*";
  EndRunIfAskedFor(program(), EraseWorkDir(program()));
  EXPECT_EQ(ReadFile(root_ / "OUTSIDE.TXT"), "keep");
  EXPECT_EQ(ReadFile(Source("TARGET.DAT")), "keep");
  EXPECT_EQ(WorkFiles(), std::vector<std::string>{});  // the link itself went with "*.DAT"
}

// "deep/BLT-1.0" is stored with its folder, and the "-j" in ZipExtract puts it directly in WORK.
// suspensions 0 shows the terminal was never suspended for the archiver.
TEST_F(WorkDirTest, ZipPacketIsUnpackedFlatIntoTheWorkDir) {
  fs::create_directory(Source("deep"));
  Pack("zip -q", program().config.PacketDir + "DEMO.QWK",
       {{"CONTROL.DAT", "control"}, {"MESSAGES.DAT", "messages"}, {"deep/BLT-1.0", "bulletin"}});
  AddPacket("DEMO", "DEMO.QWK", rig_.system.Now());
  EndRunIfAskedFor(program(), UnpackPacket(program(), 0));
  EXPECT_EQ(program().ArchiveType, 2);
  EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"BLT-1.0", "CONTROL.DAT", "MESSAGES.DAT"}));
  EXPECT_EQ(ReadFile(Work("CONTROL.DAT")), "control");
  EXPECT_EQ(rig_.terminal.suspensions, 0);  // the archiver runs without the terminal
}

// zip keeps "../" in a stored name and stores a link as a link (-y); the
// flat extraction must put the one inside the work directory and leave no
// link there that a later write of the program (the thread file "000.THD")
// would follow out of it.
TEST_F(WorkDirTest, ZipEntriesNeverReachOrPointOutsideTheWorkDir) {
  // The packet holds a "../ESCAPE.DAT" entry and a 000.THD link pointing at TARGET.DAT (stored as
  // a link by -y). After unpacking, ESCAPE.DAT sits in WORK, 000.THD is absent, and the target is
  // unchanged.
  WriteFile(Source("TARGET.DAT"), "keep");
  fs::create_directory(Source("in"));
  WriteFile(Source("ESCAPE.DAT"), "escaped");
  WriteFile(Source("in/CONTROL.DAT"), "control");
  fs::create_symlink(Source("TARGET.DAT"), Source("in/000.THD"));
  const std::string packet = program().config.PacketDir + "EVIL.QWK";
  const std::string command = "cd " + ShellQuote(Source("in")) + " && zip -q -y " + ShellQuote(packet) +
                              " CONTROL.DAT 000.THD ../ESCAPE.DAT";
  ASSERT_EQ(rig_.system.RunShell(command), 0);
  AddPacket("EVIL", "EVIL.QWK", rig_.system.Now());

  EndRunIfAskedFor(program(), UnpackPacket(program(), 0));
  EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"CONTROL.DAT", "ESCAPE.DAT"}));
  EXPECT_FALSE(fs::exists(root_ / "ESCAPE.DAT"));
  EXPECT_EQ(ReadFile(Source("TARGET.DAT")), "keep");
}

// A lower-case packet name made by "arc a" is unpacked with ArcExtract.
TEST_F(WorkDirTest, ArcPacketIsUnpackedWithArc) {
  Pack("arc a", program().config.PacketDir + "board.qwk", {{"CONTROL.DAT", "control"}, {"MESSAGES.DAT", "m"}});
  AddPacket("BOARD", "board.qwk", rig_.system.Now());
  EndRunIfAskedFor(program(), UnpackPacket(program(), 0));
  EXPECT_EQ(program().ArchiveType, 1);
  EXPECT_EQ(ReadFile(Work("CONTROL.DAT")), "control");
}

// The packet directory holds a quote and "$(", and the file name holds ";". The shell would act on
// each of these unless the path reaches it quoted.
TEST_F(WorkDirTest, PacketPathIsQuotedForTheShell) {
  program().config.PacketDir = root_.dir() + "it's $(here)/";
  fs::create_directory(program().config.PacketDir);
  Pack("zip -j -q", program().config.PacketDir + "A;B.QWK", {{"CONTROL.DAT", "control"}});
  AddPacket("A;B", "A;B.QWK", rig_.system.Now());
  EndRunIfAskedFor(program(), UnpackPacket(program(), 0));
  EXPECT_EQ(ReadFile(Work("CONTROL.DAT")), "control");
}

// ODD.QWK is a shell script, not an archive. The run must end with code 9 before either extract
// command runs or the file itself executes, so neither EXTRACTED nor RAN may appear.
TEST_F(WorkDirTest, UnknownMethodEndsWithCode9BeforeAnythingIsExtracted) {
  program().config.ZipExtract = "touch EXTRACTED; true";
  program().config.ArcExtract = "touch EXTRACTED; true";
  WriteShellScript(program().config.PacketDir + "ODD.QWK", "touch RAN\n");
  AddPacket("ODD", "ODD.QWK", rig_.system.Now());
  rig_.terminal.Type("\r");
  EXPECT_EQ(ExitCodeOf([&] { EndRunIfAskedFor(program(), UnpackPacket(program(), 0)); }), 9);
  EXPECT_FALSE(fs::exists(Work("EXTRACTED")));
  EXPECT_FALSE(fs::exists(Work("RAN")));
  EXPECT_EQ(rig_.terminal.suspensions, 0);
}

// A packet listed but absent from the packet directory ends the run with code 8.
TEST_F(WorkDirTest, MissingPacketEndsWithCode8) {
  AddPacket("GONE", "GONE.QWK", rig_.system.Now());
  rig_.terminal.Type("\r");
  EXPECT_EQ(ExitCodeOf([&] { EndRunIfAskedFor(program(), UnpackPacket(program(), 0)); }), 8);
}

// The file is recognised as the same method as the zip packets above (ArchiveType 2) but fails in
// unzip, ending the run with code 7.
TEST_F(WorkDirTest, DamagedZipPacketEndsWithCode7) {
  WriteFile(program().config.PacketDir + "BAD.QWK", "PK\x03\x04 not really a zip");
  AddPacket("BAD", "BAD.QWK", rig_.system.Now());
  rig_.terminal.Type("\r");
  EXPECT_EQ(ExitCodeOf([&] { EndRunIfAskedFor(program(), UnpackPacket(program(), 0)); }), 7);
  EXPECT_EQ(program().ArchiveType, 2);
}

// A link the user keeps in the work directory stays as long as it points
// where it did; one the packet re-points (an entry of the same name stored
// as a link to somewhere else) goes, so that no write of the program
// follows the packet's link.
TEST_F(WorkDirTest, PacketThatRePointsAnExistingLinkLosesIt) {
  // KEPT.LNK is not in the packet and must keep its target. NOTES.LNK is in the packet as a link
  // to SECRET.TXT, so afterwards nothing at all stands under that name. Neither target file may
  // change.
  WriteFile(Source("MINE.TXT"), "mine");
  WriteFile(Source("SECRET.TXT"), "secret");
  fs::create_symlink(Source("MINE.TXT"), Work("KEPT.LNK"));
  fs::create_symlink(Source("MINE.TXT"), Work("NOTES.LNK"));
  fs::create_directory(Source("in"));
  WriteFile(Source("in/CONTROL.DAT"), "control");
  fs::create_symlink(Source("SECRET.TXT"), Source("in/NOTES.LNK"));
  const std::string packet = program().config.PacketDir + "REPOINT.QWK";
  ASSERT_EQ(rig_.system.RunShell("cd " + ShellQuote(Source("in")) + " && zip -q -y " + ShellQuote(packet) +
                                 " CONTROL.DAT NOTES.LNK"),
            0);
  AddPacket("REPOINT", "REPOINT.QWK", rig_.system.Now());

  EndRunIfAskedFor(program(), UnpackPacket(program(), 0));
  EXPECT_EQ(fs::read_symlink(Work("KEPT.LNK")), Source("MINE.TXT"));
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(Work("NOTES.LNK"))));
  EXPECT_FALSE(fs::exists(fs::symlink_status(Work("NOTES.LNK"))));
  EXPECT_EQ(ReadFile(Source("MINE.TXT")), "mine");
  EXPECT_EQ(ReadFile(Source("SECRET.TXT")), "secret");
}

// ARC tells of a damaged or truncated archive only by its status: the run
// ends as a packet that cannot be unpacked (code 8, work directory kept),
// with ARC's words kept for after the run instead of on the screen.
TEST_F(WorkDirTest, DamagedArcPacketEndsWithCode8AndArcStaysOffTheScreen) {
  // 32 bytes are the 29-byte header plus 3 bytes of data. EraseWork drops to 0 so WORK survives
  // the exit. ARC's words reach kept_after_exit after "The archiver said:" but never the screen.
  Pack("arc a", Source("GOOD.ARC"), {{"CONTROL.DAT", "control"}, {"MESSAGES.DAT", "messages"}});
  const std::string good = ReadFile(Source("GOOD.ARC"));
  // The first entry's 29-byte header and part of its data: ARC extracts
  // what there is and reports the CRC failure.
  WriteFile(program().config.PacketDir + "CUT.QWK", good.substr(0, 32));
  AddPacket("CUT", "CUT.QWK", rig_.system.Now());
  rig_.terminal.Type("\r");
  EXPECT_EQ(ExitCodeOf([&] { EndRunIfAskedFor(program(), UnpackPacket(program(), 0)); }), 8);
  EXPECT_EQ(program().EraseWork, 0);
  EXPECT_NE(rig_.terminal.kept_after_exit.find("The archiver said:\nWARNING: File CONTROL.DAT fails CRC check"),
            std::string::npos);
  EXPECT_EQ(rig_.terminal.ScreenText().find("fails CRC"), std::string::npos);
  EXPECT_EQ(rig_.terminal.suspensions, 0);
}

// The board id "BBS" names the reply packet BBS.REP in the reply directory. The mail packet is
// dated 15 June 1994 at 09:00 local.
class OldRepliesTest : public WorkDirTest {
 protected:
  void SetUp() override {
    WorkDirTest::SetUp();
    program().BbsId = "BBS";
    program().ArchiveType = kArchiveZip;
    AddPacket("BBS", "BBS.QWK", LocalTime(1994, 6, 15, 9));
  }
  // The modification time is set after packing, because zip writes the file. Unpacked reports
  // whether BBS.MSG reached WORK.
  void MakeReplyPacket(std::time_t modified) {
    std::string path = program().config.ReplyDir + "BBS.REP";
    Pack("zip -j -q", path, {{"BBS.MSG", "replies"}});
    SetModified(path, modified);
  }
  bool Unpacked() const { return fs::exists(Work("BBS.MSG")); }
};

// Setting 3 compares calendar days only: a reply packet from 07:00 is older than the 09:00 mail
// packet but is still unpacked.
TEST_F(OldRepliesTest, UnpackReplies3TakesSameDayWhateverTheTime) {
  program().config.UnpackReplies = 3;
  MakeReplyPacket(LocalTime(1994, 6, 15, 7));  // earlier in the day than the mail packet
  EndRunIfAskedFor(program(), UnpackOldReplies(program(), 0));
  EXPECT_TRUE(Unpacked());
  EXPECT_EQ(ReadFile(Work("BBS.MSG")), "replies");
}

// 23:00 the day before is a different day, so setting 3 skips it.
TEST_F(OldRepliesTest, UnpackReplies3SkipsADayEarlier) {
  program().config.UnpackReplies = 3;
  MakeReplyPacket(LocalTime(1994, 6, 14, 23));
  EndRunIfAskedFor(program(), UnpackOldReplies(program(), 0));
  EXPECT_FALSE(Unpacked());
}

// Every case uses a reply packet from 1 June, before the mail packet. Setting 0 skips it, 1
// unpacks it, 2 asks and follows the answer, and 4 skips it. BBS.MSG is removed first so each case
// starts without it. An empty answer queues no key, and no pending key afterwards shows a question
// was asked only under setting 2.
TEST_F(OldRepliesTest, UnpackRepliesSettingDecides) {
  struct Case {
    int setting;
    const char* answer;
    bool unpacked;
  };
  for (const Case& c : {Case{0, "", false}, Case{1, "", true}, Case{2, "N", false}, Case{2, "Y", true},
                        Case{4, "", false}}) {
    fs::remove(Work("BBS.MSG"));
    program().config.UnpackReplies = c.setting;
    MakeReplyPacket(LocalTime(1994, 6, 1, 12));
    rig_.terminal.Type(c.answer);
    EndRunIfAskedFor(program(), UnpackOldReplies(program(), 0));
    EXPECT_EQ(Unpacked(), c.unpacked) << "UnpackReplies " << c.setting << " answer " << c.answer;
    EXPECT_EQ(rig_.terminal.PendingKeys(), 0u);
  }
}

// Without BBS.REP nothing happens. Under setting 2 a question would find no key.
TEST_F(OldRepliesTest, NoReplyPacketDoesNothing) {
  program().config.UnpackReplies = 2;  // would ask if it went on
  EndRunIfAskedFor(program(), UnpackOldReplies(program(), 0));
  EXPECT_FALSE(Unpacked());
}

// With an ARC mail packet, the reply packet is unpacked with ArcExtract.
TEST_F(OldRepliesTest, ArcReplyPacketIsUnpackedWithArcUnderAnArcMailPacket) {
  program().ArchiveType = kArchiveArc;
  program().config.UnpackReplies = 1;
  Pack("arc a", program().config.ReplyDir + "BBS.REP", {{"BBS.MSG", "arc replies"}});
  EndRunIfAskedFor(program(), UnpackOldReplies(program(), 0));
  EXPECT_EQ(ReadFile(Work("BBS.MSG")), "arc replies");
}

// A reply packet of unknown method is skipped without ending the run, and neither command nor file
// is run.
TEST_F(OldRepliesTest, ReplyPacketOfUnknownMethodIsSkippedAndNeverRun) {
  program().config.UnpackReplies = 1;
  program().config.ZipExtract = "touch EXTRACTED; true";
  program().config.ArcExtract = "touch EXTRACTED; true";
  std::string path = program().config.ReplyDir + "BBS.REP";
  WriteShellScript(path, "touch RAN\n");
  EndRunIfAskedFor(program(), UnpackOldReplies(program(), 0));
  EXPECT_FALSE(fs::exists(Work("EXTRACTED")));
  EXPECT_FALSE(fs::exists(Work("RAN")));
  EXPECT_EQ(rig_.terminal.suspensions, 0);
}

// From the reply directory, "../replies/BBS" names the very BBS.REP made above. The id must still
// be refused because it is not a plain name.
TEST_F(OldRepliesTest, BoardIdThatIsNotAPlainNameIsIgnored) {
  program().config.UnpackReplies = 1;
  MakeReplyPacket(LocalTime(1994, 6, 15, 12));
  program().BbsId = "../replies/BBS";
  EndRunIfAskedFor(program(), UnpackOldReplies(program(), 0));
  EXPECT_FALSE(Unpacked());
}

// "//" becomes empty: every trailing slash goes, the root one too, and "" stays "".
TEST(WorkDirHelpers, StripTrailingSlashes) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case& c : {Case{"/a/b///", "/a/b"}, Case{"/a/b", "/a/b"}, Case{"", ""}, Case{"//", ""}}) {
    std::string text = c.in;
    StripTrailingSlashes(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
}

// The count is of characters replaced, so a second pass over the same text returns 0.
TEST(WorkDirHelpers, ReplaceCharCountsReplacements) {
  std::string mark = " \xFE QP 1.38 \xFE";
  EXPECT_EQ(ReplaceChar(mark, '\xFE', '*'), 2);
  EXPECT_EQ(mark, " * QP 1.38 *");
  EXPECT_EQ(ReplaceChar(mark, '\xFE', '*'), 0);
}

}  // namespace
