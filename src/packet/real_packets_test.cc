// Packets other software wrote open as they always did: each is unpacked
// into a work directory, its control file read, its indexes scanned and
// converted (or built), and every message of every conference read through
// its index.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "packet/conference_table.h"
#include "packet/control_file.h"
#include "packet/indexes.h"
#include "packet/message_text.h"
#include "reading/reader_state.h"
#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;

// The packets live under the source tree that QP_SOURCE_DIR names, so they are found wherever the
// test runs.
const fs::path kRealPackets = fs::path(QP_SOURCE_DIR) / "testdata/real-packets";

// One case: a label for failure messages, where the packet's files come from, and for each slot
// the first line of each of its messages, in index order, with trailing blanks removed.
struct RealPacket {
  const char* what;
  std::string source;  // an archive to unzip, or a directory to copy
  std::map<int, std::vector<std::string>> first_lines;  // by slot
  // Compared with CurrentExtended.subject after the last read; an empty value expects no long
  // subject.
  std::string long_subject;                             // of the last message read
};

class RealPacketTest : public testing::TestWithParam<RealPacket> {
 protected:
  // Members are built before this body runs, so guard is made while the old directory is still
  // current; the readers then open the packet's files by relative name in the work directory.
  RealPacketTest() { fs::current_path(work.path()); }

  void Unpack(const fs::path& source) {
    if (fs::is_directory(source)) {
      // A directory source is copied flat, one file at a time, each keeping its name.
      for (const auto& entry : fs::directory_iterator(source)) fs::copy_file(entry.path(), work / entry.path().filename().string());
      return;
    }
    // unzip runs through the shell with -o to overwrite and with its output silenced, so only its
    // exit status counts, and a non-zero status stops the test.
    const std::string command = "unzip -qq -o '" + source.string() + "' -d '" + work.path().string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  CurrentDirGuard guard;
  TempDir work;
  TestRig rig;
};

TEST_P(RealPacketTest, OpensAndReadsEveryMessage) {
  const RealPacket& c = GetParam();
  Program& program = rig.program;
  Unpack(kRealPackets / c.source);
  AllocateConferenceTable(program);
  ReadControlFile(program);
  ScanIndexes(program);
  // ShowCounts must be 1 here; the conversion below then runs for every conference row, including
  // rows with no messages.
  EXPECT_EQ(program.config.ShowCounts, 1);
  IndexConversion conversion(program);
  conversion.Prepare();
  for (int n : ConferenceRows(program)) conversion.ConvertConference(n);
  conversion.ConvertPersonal({});

  std::map<int, std::vector<std::string>> read;
  std::ifstream file(ResolveFileName("MESSAGES.DAT"), std::ios::binary);
  // Every slot but the last is read; a slot whose reader count is 0 is skipped and so adds no
  // entry to the map.
  for (int slot = 0; slot < kConferenceSlots - 1; ++slot) {
    const int count = ReaderMessageCount(program, slot);
    if (count == 0) continue;
    std::vector<std::uint32_t> offsets;
    // Messages are read in the order their index lists them, which is the order the expected lists
    // must follow.
    ASSERT_TRUE(LoadIndexOffsets(program, IndexFileName(program, slot), count, offsets));
    for (std::uint32_t offset : offsets) {
      MessageHeader header;
      ASSERT_GT(ReadMessage(program, file, offset, header, program.ExtendedHeaders), 0);
      // Only the first line is kept, cut after its last non-blank: for "abc  " find_last_not_of
      // gives 2, so 3 characters stay; an all-blank line gives npos, which wraps to 0 after adding
      // 1 and leaves an empty string.
      read[slot].push_back(program.CurrentMessage.lines[0].substr(0, program.CurrentMessage.lines[0].find_last_not_of(' ') + 1));
    }
  }
  // The whole map is compared, so a slot that holds messages but is missing from first_lines also
  // fails.
  EXPECT_EQ(read, c.first_lines) << c.what;
  EXPECT_EQ(program.CurrentExtended.subject, c.long_subject) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Packets, RealPacketTest,
    testing::Values(RealPacket{"Go server, conference 1 listed before 0, PERSONAL.NDX",
                               "vision3/VISION3.QWK",
                               {{1, {"Welcome to ViSiON/3.", "First post!"}}, {kPersonalSlot, {"Welcome to ViSiON/3."}}},
                               ""},
                    RealPacket{"Go server with HEADERS.DAT",
                               "vision3/TESTBBS.QWK",
                               {{1, {"Did this long subject line come through?"}}},
                               "This is a very long subject!!!"},
                    RealPacket{"built-in export, lower-case names, last line without its line end",
                               "pcboard15",
                               {{0, {"dwedfwefwe"}}},
                               ""}));

}  // namespace
