/*
 * Tests the DOS-style file helpers: wildcard matching, finding, resolving, deleting and copying
 * files, the DOS date and time words, bounded and whole reads, atomic and in-place rewrites,
 * plain-name checks and the archive attribute. Fixture tests run inside a fresh temporary
 * directory made current in SetUp, so bare patterns such as "*.DAT" look only there. Many cases
 * plant a symbolic link or a directory under a matching name to check that only regular files are
 * found, deleted or written, and that links are never followed.
 */
#include "platform/dos_files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;

// One table row: a DOS wildcard pattern, a file name, and whether DosNameMatches must accept the
// name.
struct PatternCase {
  const char* pattern;
  const char* name;
  bool matches;
};

class DosNamePattern : public ::testing::TestWithParam<PatternCase> {};

TEST_P(DosNamePattern, MatchesAsDosDoes) {
  const PatternCase& c = GetParam();
  EXPECT_EQ(DosNameMatches(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
}

// The rows fix the rules: case never matters; "*" stops at the dot, so "BLT-3.*" rejects
// "BLT-30.ANS"; "*.*" also takes names with no dot; a trailing dot wants no extension, so
// "BOOKMARK." rejects "BOOKMARK.TXT"; "?" is exactly one character; the extension follows the last
// dot, so "*.QWK" takes "demo.tar.qwk" but "*.TAR" does not; an empty name matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, DosNamePattern,
    ::testing::Values(
        PatternCase{"*.*", "CONTROL.DAT", true}, PatternCase{"*.*", "BOOKMARK", true},
        PatternCase{"*.*", "a.b.c", true}, PatternCase{"*.NDX", "001.NDX", true},
        PatternCase{"*.NDX", "001.ndx", true}, PatternCase{"*.ndx", "PERSONAL.NDX", true},
        PatternCase{"*.NDX", "001.NDXX", false}, PatternCase{"*.NDX", "NDX", false},
        PatternCase{"*.RD", "001.NDX", false}, PatternCase{"BOOKMARK.", "BOOKMARK", true},
        PatternCase{"BOOKMARK.", "bookmark", true}, PatternCase{"BOOKMARK.", "BOOKMARK.TXT", false},
        PatternCase{"BOOKMARK", "BOOKMARK", true}, PatternCase{"BOOKMARK", "BOOKMARK.BAK", false},
        PatternCase{"BLT*.*", "BLT-1.0", true}, PatternCase{"BLT*.*", "blt", true},
        PatternCase{"BLT*.*", "BULLETIN.1", false}, PatternCase{"BLT-3.*", "blt-3.ans", true},
        PatternCase{"BLT-3.*", "BLT-30.ANS", false}, PatternCase{"QMENU*.*", "qmenu.ans", true},
        PatternCase{"KV*.CFG", "KVTAG.CFG", true}, PatternCase{"KV*.CFG", "AKV.CFG", false},
        PatternCase{"?.DAT", "1.DAT", true}, PatternCase{"?.DAT", "12.DAT", false},
        PatternCase{"FILE?.TXT", "FILE1.TXT", true}, PatternCase{"FILE?.TXT", "FILE.TXT", false},
        PatternCase{"*.QWK", "demo.tar.qwk", true}, PatternCase{"*.TAR", "demo.tar.qwk", false},
        PatternCase{"CONTROL.DAT", "control.dat", true}, PatternCase{"CONTROL.DAT", "CONTROL.DA", false},
        PatternCase{"*.*", "", false}));

class DosFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::current_path(dir_.path()); }
  // Directory order is not fixed, so names are sorted before they are compared.
  static std::vector<std::string> Names(const std::vector<DosFileEntry>& entries) {
    std::vector<std::string> names;
    for (const DosFileEntry& e : entries) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
  }
  TempDir dir_;
  // Declared after dir_, so it is constructed after it and destroyed before it.
  CurrentDirGuard guard_;
};

// SUB.DAT is a directory and LINK.DAT a link to a regular file, so both match "*.DAT" but are left
// out. A pattern with a directory in front still yields bare names, and a missing directory yields
// none. FileExists takes a pattern and is true only when some regular file matches, in any case.
TEST_F(DosFilesTest, FindFilesMatchesRegularFilesOnlyIgnoringCase) {
  WriteFile(dir_ / "control.dat", "abc");
  WriteFile(dir_ / "MESSAGES.DAT", "x");
  WriteFile(dir_ / "notes.txt", "x");
  fs::create_directory(dir_ / "SUB.DAT");
  fs::create_symlink(dir_ / "notes.txt", dir_ / "LINK.DAT");
  EXPECT_EQ(Names(FindFiles("*.DAT")), (std::vector<std::string>{"MESSAGES.DAT", "control.dat"}));
  EXPECT_EQ(Names(FindFiles(dir_.dir() + "*.dat")), (std::vector<std::string>{"MESSAGES.DAT", "control.dat"}));
  for (const std::string& pattern : {std::string("*.DAT"), dir_.dir() + "*.dat"}) {
    std::vector<std::string> names = FindFileNames(pattern);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"MESSAGES.DAT", "control.dat"})) << pattern;
  }
  EXPECT_TRUE(FindFileNames("/nonexistent-dir-for-qp/*.*").empty());
  EXPECT_TRUE(FileExists("CONTROL.DAT"));
  EXPECT_FALSE(FileExists("*.NDX"));
  EXPECT_FALSE(FileExists("/nonexistent-dir-for-qp/*.*"));
}

// The date word packs years since 1980 from bit 9, the month counted from 1 at bit 5, then the
// day, so 15 June 1994 gives 14, 6 and 15. The time word packs hour, minute and halved seconds, so
// 31 seconds is stored as 15.
TEST_F(DosFilesTest, FindFilesGivesSizeAndDosDateOfModification) {
  WriteFile(dir_ / "A.QWK", std::string(3000, 'x'));
  std::tm when{};
  when.tm_year = 94;
  when.tm_mon = 5;
  when.tm_mday = 15;
  when.tm_hour = 13;
  when.tm_min = 45;
  when.tm_sec = 31;
  when.tm_isdst = -1;
  std::time_t stamp = std::mktime(&when);
  struct timespec times[2] = {{stamp, 0}, {stamp, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (dir_ / "A.QWK").c_str(), times, 0), 0);
  std::vector<DosFileEntry> found = FindFiles("*.qwk");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].size, 3000u);
  EXPECT_EQ(found[0].date, (14 << 9) | (6 << 5) | 15);
  EXPECT_EQ(found[0].time, (13 << 11) | (45 << 5) | 15);
}

// The encoding's ends: 1 January 1980 is year field 0, month 1, day 1. 31 December 2023 at
// 23:59:59 is year 43, month 12, day 31, and its 59 seconds become 29.
TEST(DosDateTime, WordsOfLocalTime) {
  std::tm when{};
  when.tm_year = 80;
  when.tm_mon = 0;
  when.tm_mday = 1;
  when.tm_isdst = -1;
  EXPECT_EQ(DosDateWord(std::mktime(&when)), (0 << 9) | (1 << 5) | 1);
  when.tm_year = 123;
  when.tm_mon = 11;
  when.tm_mday = 31;
  when.tm_hour = 23;
  when.tm_min = 59;
  when.tm_sec = 59;
  std::time_t late = std::mktime(&when);
  EXPECT_EQ(DosDateWord(late), (43 << 9) | (12 << 5) | 31);
  EXPECT_EQ(DosTimeWord(late), (23 << 11) | (59 << 5) | 29);
}

// ResolveFileName gives an existing regular file's stored spelling and keeps any directory prefix
// as given. It drops a trailing dot, and a name with no such file comes back unchanged.
TEST_F(DosFilesTest, ResolveFileNameFindsAnyCaseAndKeepsNameWhenMissing) {
  WriteFile(dir_ / "control.dat", "");
  WriteFile(dir_ / "bookmark", "");
  EXPECT_EQ(ResolveFileName("CONTROL.DAT"), "control.dat");
  EXPECT_EQ(ResolveFileName("BOOKMARK."), "bookmark");
  EXPECT_EQ(ResolveFileName(dir_.dir() + "Control.Dat"), dir_.dir() + "control.dat");
  EXPECT_EQ(ResolveFileName("MESSAGES.DAT"), "MESSAGES.DAT");
  EXPECT_EQ(ResolveFileName("NEWNAME."), "NEWNAME");
  // A link or a directory under the name in another case is never taken.
  fs::create_symlink(dir_ / "control.dat", dir_ / "door.id");
  fs::create_directory(dir_ / "news");
  EXPECT_EQ(ResolveFileName("DOOR.ID"), "DOOR.ID");
  EXPECT_EQ(ResolveFileName("NEWS"), "NEWS");
}

// When both spellings exist, the exact one wins over a case-insensitive match.
TEST_F(DosFilesTest, ResolveFileNamePrefersExactName) {
  WriteFile(dir_ / "ab.txt", "lower");
  WriteFile(dir_ / "AB.TXT", "upper");
  EXPECT_EQ(ResolveFileName("AB.TXT"), "AB.TXT");
  EXPECT_EQ(ResolveFileName("ab.txt"), "ab.txt");
}

// The count covers only regular files removed. The directory D.NDX matches but stays, and a second
// pass finds nothing left.
TEST_F(DosFilesTest, DeleteFilesRemovesMatchesAndCounts) {
  WriteFile(dir_ / "1.NDX", "");
  WriteFile(dir_ / "2.ndx", "");
  WriteFile(dir_ / "KEEP.TXT", "");
  fs::create_directory(dir_ / "D.NDX");
  EXPECT_EQ(DeleteFiles("*.NDX"), 2);
  EXPECT_EQ(Names(FindFiles("*.*")), std::vector<std::string>{"KEEP.TXT"});
  EXPECT_TRUE(fs::is_directory(dir_ / "D.NDX"));
  EXPECT_EQ(DeleteFiles("*.NDX"), 0);
}

// Deleting through the link EVIL.DAT removes the link itself, and the file it points at in another
// directory keeps its contents.
TEST_F(DosFilesTest, DeleteFilesRemovesLinkNotTarget) {
  TempDir outside;
  WriteFile(outside / "PRECIOUS.DAT", "keep");
  fs::create_symlink(outside / "PRECIOUS.DAT", dir_ / "EVIL.DAT");
  DeleteFiles("*.DAT");
  EXPECT_EQ(ReadFile(outside / "PRECIOUS.DAT"), "keep");
}

// An existing KVONE.CFG in the destination is overwritten, and the copy keeps the source's
// spelling kvtwo.cfg. The count is 2 because OTHER.CFG does not match "KV*.CFG".
TEST_F(DosFilesTest, CopyFilesCopiesMatchesIntoDirectory) {
  TempDir destination;
  WriteFile(dir_ / "KVONE.CFG", "1");
  WriteFile(dir_ / "kvtwo.cfg", "2");
  WriteFile(dir_ / "OTHER.CFG", "3");
  WriteFile(destination / "KVONE.CFG", "old");
  EXPECT_EQ(CopyFiles("KV*.CFG", destination.dir()), 2);
  EXPECT_EQ(ReadFile(destination / "KVONE.CFG"), "1");
  EXPECT_EQ(ReadFile(destination / "kvtwo.cfg"), "2");
  EXPECT_FALSE(fs::exists(destination / "OTHER.CFG"));
}

// A link standing at the destination under the file's name is replaced,
// never written through to what it points at.
TEST_F(DosFilesTest, CopyReplacesALinkAtTheDestinationInsteadOfWritingThroughIt) {
  TempDir destination;
  TempDir elsewhere;
  WriteFile(dir_ / "KVMAINT.SCR", "mine");
  WriteFile(elsewhere / "TARGET", "keep");
  fs::create_symlink(elsewhere / "TARGET", destination / "KVMAINT.SCR");
  EXPECT_EQ(CopyFiles("KVMAINT.SCR", destination.dir()), 1);
  EXPECT_FALSE(fs::is_symlink(destination / "KVMAINT.SCR"));
  EXPECT_EQ(ReadFile(destination / "KVMAINT.SCR"), "mine");
  EXPECT_EQ(ReadFile(elsewhere / "TARGET"), "keep");
}

// whole tells whether the file fit in the limit: 4 of 10 bytes is only a part, and a limit of
// exactly 10 is whole. A device, a directory or a missing file is refused with false.
TEST_F(DosFilesTest, ReadFileHeadReadsUpToItsLimitAndRefusesDevices) {
  WriteFile(dir_ / "TEN", "0123456789");
  std::string bytes;
  bool whole = false;
  ASSERT_TRUE(ReadFileHead(dir_ / "TEN", 4, bytes, whole));
  EXPECT_EQ(bytes, "0123");
  EXPECT_FALSE(whole);
  ASSERT_TRUE(ReadFileHead(dir_ / "TEN", 10, bytes, whole));
  EXPECT_EQ(bytes, "0123456789");
  EXPECT_TRUE(whole);
  EXPECT_FALSE(ReadFileHead("/dev/zero", 4, bytes, whole));
  EXPECT_FALSE(ReadFileHead(dir_.path().string(), 4, bytes, whole));
  EXPECT_FALSE(ReadFileHead(dir_ / "MISSING", 4, bytes, whole));
}

// The second version holds a NUL byte, so its contents go by length. Only CONFIG.BIN remains in
// the listing, so no temporary file is left beside it, and the owner can still read it.
TEST_F(DosFilesTest, WriteFileAtomicallyReplacesWholeFileAndLeavesNoTemp) {
  std::string path = dir_ / "CONFIG.BIN";
  ASSERT_TRUE(WriteFileAtomically(path, "first version").ok());
  ASSERT_TRUE(WriteFileAtomically(path, std::string("a\0b", 3)).ok());
  EXPECT_EQ(ReadFile(path), std::string("a\0b", 3));
  EXPECT_EQ(Names(FindFiles("*.*")), std::vector<std::string>{"CONFIG.BIN"});
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_NE(info.st_mode & S_IRUSR, 0u);
}

// The configuration and the flag files are written this way. A run ended
// by a signal in the middle of a write (a hang-up, a kill, the machine's
// shutdown) leaves the old file or the new one, never a mixture or a
// piece: a child process rewrites the file with two versions in turn and
// is killed at a random moment.
TEST_F(DosFilesTest, WriteFileAtomicallyInterruptedLeavesAWholeVersion) {
  const std::string path = dir_ / "QP-RDR.CFG";
  // The two versions differ in byte value and in length, so a torn or mixed file equals neither.
  const std::string first(5673, 'a');
  const std::string second(5673 + 46 * 50, 'b');
  ASSERT_TRUE(WriteFileAtomically(path, first).ok());
  // A fixed seed makes the sequence of delays the same on every run.
  unsigned seed = 12;
  for (int signal_number : {SIGKILL, SIGTERM, SIGHUP}) {
    for (int round = 0; round < 10; ++round) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        for (;;) {
          WriteFileAtomically(path, second);
          WriteFileAtomically(path, first);
        }
      }
      // Waits under 20 ms, chosen by rand_r, so the signal lands at varied points of the child's
      // rewrites.
      usleep(static_cast<useconds_t>(rand_r(&seed) % 20000));
      kill(child, signal_number);
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      // The child's loop never ends, so its status must show death by a signal.
      ASSERT_TRUE(WIFSIGNALED(status));
      const std::string left = ReadFile(path);
      EXPECT_TRUE(left == first || left == second) << "signal " << signal_number << ": " << left.size() << " bytes";
    }
  }
}

TEST_F(DosFilesTest, WriteFileAtomicallyFailsInMissingDirectory) {
  EXPECT_FALSE(WriteFileAtomically(dir_ / "missing/X.DAT", "data").ok());
}

// The rewrite cuts the file to the new length, whether shorter (10 to 5 bytes) or longer (5 to 8).
// A symbolic link is refused with its target untouched, and a missing file is not created.
TEST_F(DosFilesTest, OverwriteFileInPlaceCutsToTheNewLengthAndNeverFollowsALink) {
  std::string path = dir_ / "001.NDX";
  WriteFile(path, "0123456789");
  ASSERT_TRUE(OverwriteFileInPlace(path, "abcde").ok());
  EXPECT_EQ(ReadFile(path), "abcde");
  ASSERT_TRUE(OverwriteFileInPlace(path, "ABCDEFGH").ok());
  EXPECT_EQ(ReadFile(path), "ABCDEFGH");

  std::string outside = dir_ / "OUTSIDE.TXT";
  WriteFile(outside, "keep me");
  std::filesystem::create_symlink(outside, dir_ / "002.NDX");
  EXPECT_FALSE(OverwriteFileInPlace(dir_ / "002.NDX", "xxxxx").ok());
  EXPECT_EQ(ReadFile(outside), "keep me");
  EXPECT_FALSE(OverwriteFileInPlace(dir_ / "MISSING.NDX", "xxxxx").ok());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "MISSING.NDX"));
}

// The bytes include a NUL and a high byte, and they must come back unchanged.
TEST_F(DosFilesTest, ReadWholeFileReadsBinaryAndReportsMissing) {
  WriteFile(dir_ / "B.DAT", std::string("\x1a\0\xff", 3));
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(dir_ / "B.DAT", bytes).ok());
  EXPECT_EQ(bytes, std::string("\x1a\0\xff", 3));
  EXPECT_FALSE(ReadWholeFile(dir_ / "NONE.DAT", bytes).ok());
}

// "..." is accepted, so only the exact names "." and ".." are refused among dot names. Empty
// names, slashes, a drive-and-backslash path and an embedded NUL are refused as well.
TEST(PlainFileName, AcceptsOnlyNamesWithoutDirectory) {
  EXPECT_TRUE(IsPlainFileName("WELCOME"));
  EXPECT_TRUE(IsPlainFileName("news.txt"));
  EXPECT_TRUE(IsPlainFileName("..."));
  EXPECT_FALSE(IsPlainFileName(""));
  EXPECT_FALSE(IsPlainFileName("."));
  EXPECT_FALSE(IsPlainFileName(".."));
  EXPECT_FALSE(IsPlainFileName("../etc/passwd"));
  EXPECT_FALSE(IsPlainFileName("/etc/passwd"));
  EXPECT_FALSE(IsPlainFileName("C:\\AUTOEXEC.BAT"));
  EXPECT_FALSE(IsPlainFileName(std::string_view("A\0B", 3)));
}

// A file not yet cleared counts as set, and the relative path reaches the same file. After Clear,
// a later modification time, or a new size with the time put back, makes it set again.
TEST_F(DosFilesTest, ArchiveAttributeSetUntilClearedAndAgainAfterChange) {
  std::string path = dir_ / "MESSAGES.DAT";
  WriteFile(path, "original");
  ArchiveAttributes attributes;
  EXPECT_TRUE(attributes.IsSet(path));
  attributes.Clear(path);
  EXPECT_FALSE(attributes.IsSet(path));
  EXPECT_FALSE(attributes.IsSet("MESSAGES.DAT"));  // same file through a relative path

  // Same size, later modification time.
  struct timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
  EXPECT_TRUE(attributes.IsSet(path));

  attributes.Clear(path);
  EXPECT_FALSE(attributes.IsSet(path));
  // Different size, modification time put back.
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  WriteFile(path, "original and more");
  // The saved st_mtim restores the time from before the rewrite, so only the size differs.
  struct timespec same[2] = {{0, UTIME_OMIT}, info.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), same, 0), 0);
  EXPECT_TRUE(attributes.IsSet(path));
}

}  // namespace
