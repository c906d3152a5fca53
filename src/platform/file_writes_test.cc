// The file writes under injected faults: whatever fails, a rewritten file
// is old or new and whole, an appended file keeps what it held, and no
// temporary file stays behind.
#include "platform/file_writes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/dos_files.h"
#include "testing/file_faults.h"
#include "testing/test_support.h"

namespace fs = std::filesystem;

namespace {

const std::string kOld = "the old contents, whole";
const std::string kNew = std::string(5000, 'n');

using testing_faults::NamedFault;

const NamedFault kFaults[] = {
    {"disk full at once", FileOperation::kWrite, ENOSPC, 0},
    {"disk full half-way", FileOperation::kWrite, ENOSPC, 2500},
    {"read-only directory", FileOperation::kOpen, EROFS, 0},
    {"no permission", FileOperation::kOpen, EACCES, 0},
    {"rename refused", FileOperation::kRename, EROFS, 0},
    {"cut refused", FileOperation::kTruncate, EIO, 0},
};

class FileWritesTest : public testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir.dir() + name; }
  // Every name in the directory.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  TempDir dir;
};

TEST_F(FileWritesTest, AFailedRewriteLeavesTheOldFileWholeAndNoTemporaryFile) {
  for (const NamedFault& c : kFaults) {
    WriteFile(Path("CONFIG"), kOld);
    bool written = false;
    {
      ScopedFileFault fault(c.At(dir.dir()));
      written = WriteFileAtomically(Path("CONFIG"), kNew).ok();
    }
    const std::string now = ReadFile(Path("CONFIG"));
    EXPECT_TRUE(now == kOld || (written && now == kNew)) << c.name;
    EXPECT_EQ(written, c.operation == FileOperation::kTruncate) << c.name << " (a rewrite cuts nothing)";
    EXPECT_NE(written, now == kOld) << c.name;
    EXPECT_EQ(Names(), std::vector<std::string>{"CONFIG"}) << c.name;
  }
}

// A file written for the first time: nothing of that name exists yet, and
// looking for the old file's permissions must not put its "No such file or
// directory" over why the write failed (a full disk must read as one).
TEST_F(FileWritesTest, AFailedFirstWriteReportsTheFaultsOwnReason) {
  for (const NamedFault& c : kFaults) {
    if (c.operation == FileOperation::kTruncate) continue;  // a rewrite cuts nothing
    IoResult result;
    {
      ScopedFileFault fault(c.At(dir.dir()));
      result = WriteFileAtomically(Path("NEW.REP"), kNew);
    }
    const bool written = result.ok();
    const int error = result.error_number();
    EXPECT_FALSE(written) << c.name;
    EXPECT_EQ(error, c.error) << c.name << ": " << std::strerror(error);
    EXPECT_TRUE(Names().empty()) << c.name;
  }
}

TEST_F(FileWritesTest, AFailedAppendLeavesExactlyWhatWasThere) {
  for (const NamedFault& c : kFaults) {
    if (c.operation == FileOperation::kTruncate || c.operation == FileOperation::kRename) continue;
    WriteFile(Path("SAVED.TXT"), kOld);
    ScopedFileFault fault(c.At(dir.dir()));
    const IoResult appended = AppendToFile(Path("SAVED.TXT"), kNew);
    EXPECT_FALSE(appended.ok()) << c.name;
    EXPECT_NE(appended.error_number(), 0) << c.name;
    EXPECT_EQ(ReadFile(Path("SAVED.TXT")), kOld) << c.name;
  }
  EXPECT_TRUE(AppendToFile(Path("SAVED.TXT"), "+more").ok());
  EXPECT_EQ(ReadFile(Path("SAVED.TXT")), kOld + "+more");
}

TEST_F(FileWritesTest, AFaultHitsOnlyItsDirectoryAndEndsWithItsGuard) {
  TempDir other;
  {
    ScopedFileFault fault(FileFault{dir.dir(), FileOperation::kOpen, EROFS, 0});
    EXPECT_TRUE(WriteFileAtomically(other.dir() + "F", "elsewhere").ok());
    EXPECT_TRUE(WriteFileAtomically(dir.dir() + "../" + other.path().filename().string() + "/G", "elsewhere").ok());
    const IoResult refused = WriteFileAtomically(dir.dir() + "sub/../F", "here");
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.error_number(), EROFS);
  }
  EXPECT_TRUE(WriteFileAtomically(dir.dir() + "F", "here").ok());
  EXPECT_EQ(ReadFile(dir.dir() + "F"), "here");
}

// The in-place rewrite of the door's index: a failure leaves the file
// holding, record by record, old or new bytes, never more than before.
TEST_F(FileWritesTest, AnInPlaceRewriteThatFailsSaysSo) {
  for (const NamedFault& c : kFaults) {
    WriteFile(Path("001.NDX"), std::string(20, 'o'));
    ScopedFileFault fault(FileFault{dir.dir(), c.operation, c.error, 7});
    const bool written = OverwriteFileInPlace(Path("001.NDX"), std::string(10, 'n')).ok();
    const std::string now = ReadFile(Path("001.NDX"));
    const bool expected_ok = c.operation == FileOperation::kRename;
    EXPECT_EQ(written, expected_ok) << c.name;
    if (expected_ok) EXPECT_EQ(now, std::string(10, 'n')) << c.name;
    else EXPECT_EQ(now.size(), 20u) << c.name;
  }
}

}  // namespace
