#include "packet/indexes.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/fatal_exit.h"
#include "packet/conference_table.h"
#include "packet/control_file.h"
#include "packet/mbf.h"
#include "platform/fault_injection.h"
#include "qwkgen/packet_writer.h"
#include "testing/test_support.h"
#include "ui/window.h"

namespace {

namespace fs = std::filesystem;

std::string DoorRecord(double block, int conference) {
  const auto mbf = DoubleToMbf(block);
  std::string record(mbf.begin(), mbf.end());
  record.push_back(static_cast<char>(conference));
  return record;
}

std::string Offset(std::uint32_t offset, int conference) { return qwkgen::ConvertedIndexRecord(offset, conference); }

class IndexTest : public ::testing::Test {
 protected:
  IndexTest() {
    fs::current_path(work.path());
    AllocateConferenceTable(program());
    program().ConferenceLimit = 10;
  }
  Program& program() { return rig.program; }
  ConferenceRecord& Slot(int slot) { return program().ConferenceTable[slot]; }
  void Write(const std::string& name, const std::string& bytes) { WriteFile(work / name, bytes); }
  // A file of the work directory; an index wherever the reader keeps it.
  std::string Read(const std::string& name) {
    const std::string* held = program().held_indexes.Find(name);
    return held != nullptr ? *held : ReadFile(work / name);
  }
  // A message file of the given number of blocks.
  void MessagesOfBlocks(int blocks) {
    Write("MESSAGES.DAT", "");
    fs::resize_file(work / "MESSAGES.DAT", static_cast<std::uintmax_t>(blocks) * 128);  // sparse
  }

  // Runs the whole conversion with the address space limited and ends the
  // process: 0 when both huge indexes came out converted (the records of
  // zeros name no message and are dropped).
  [[noreturn]] void ConvertWithAddressSpaceOf(std::uintmax_t bytes) {
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    setrlimit(RLIMIT_AS, &limit);
    IndexConversion conversion(program());
    conversion.Prepare();
    conversion.ConvertConference(1);
    conversion.ConvertPersonal({});
    const bool converted = Read("001.NDX") == Offset(128, 1) + Offset(256, 1) && Read("PERSONAL.NDX") == Offset(384, 1);
    std::exit(converted ? 0 : 3);
  }

  CurrentDirGuard guard;
  TempDir work;
  TestRig rig;
};

TEST_F(IndexTest, FileNamesBySlot) {
  struct Case {
    int slot;
    const char* index;
    const char* flags;
    const char* threads;
  } cases[] = {
      {7, "007.NDX", "007.RD", "007.THD"},
      {0, "000.NDX", "000.RD", "000.THD"},
      {1234, "1234.NDX", "1234.RD", "1234.THD"},
      {kPersonalSlot, "PERSONAL.NDX", "PERSONAL.RD", "PERSONAL.THD"},
      {kRepliesSlot, "REPLY.NDX", "REPLY.RD", "REPLY.THD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IndexFileName(program(), c.slot), c.index);
    EXPECT_EQ(FlagFileName(program(), c.slot), c.flags);
    EXPECT_EQ(ThreadFileName(program(), c.slot), c.threads);
  }
  program().RepliesConference = 0;  // quick entry: no control file read
  EXPECT_EQ(IndexFileName(program(), 0), "REPLY.NDX");
}

TEST_F(IndexTest, ScanCountsRecordsBySlot) {
  Write("000.NDX", std::string(12, 'x'));           // 2 whole records
  Write("007.ndx", std::string(25, 'x'));           // any case
  Write("PERSONAL.NDX", std::string(15, 'x'));
  Write("REPLY.NDX", std::string(20, 'x'));         // a kept work directory's reply index
  Write("003.NDX", std::string(401 * 5, 'x'));      // more than the classic 400
  Write("9999.NDX", std::string(10, 'x'));          // a number of today's boards
  Write("70000.NDX", std::string(10, 'x'));         // no slot: beyond two bytes
  Slot(5).message_count = 9;                        // from an earlier packet
  EXPECT_EQ(ScanIndexes(program()), 7);
  EXPECT_EQ(Slot(0).message_count, 2);
  EXPECT_EQ(Slot(7).message_count, 5);
  EXPECT_EQ(Slot(kPersonalSlot).message_count, 3);
  EXPECT_EQ(Slot(kRepliesSlot).message_count, 4);
  EXPECT_EQ(Slot(3).message_count, 401);
  EXPECT_EQ(Slot(9999).message_count, 2);
  EXPECT_EQ(Slot(5).message_count, 0);
}

// Boards of today pad their index names as they like and write them in
// lower case: each is found by its number and renamed to the name the
// rest of the program opens. An index this program converted earlier
// ("003.NDX") wins over the door's copy that came back in the archive.
TEST_F(IndexTest, IndexNamesAreFoundWhateverTheirPaddingAndCase) {
  Write("1.NDX", DoorRecord(2, 1));
  Write("0002.ndx", DoorRecord(2, 2) + DoorRecord(2, 2));
  Write("003.NDX", Offset(128, 3));
  Write("0003.ndx", DoorRecord(2, 3) + DoorRecord(2, 3) + DoorRecord(2, 3));
  Write("04017.ndx", DoorRecord(2, 4017 & 0xFF));
  Write("personal.ndx", DoorRecord(2, 1));
  ScanIndexes(program());
  EXPECT_EQ(Slot(1).message_count, 1);
  EXPECT_EQ(Slot(2).message_count, 2);
  EXPECT_EQ(Slot(3).message_count, 1);
  EXPECT_EQ(Slot(4017).message_count, 1);
  EXPECT_EQ(Slot(kPersonalSlot).message_count, 1);
  for (const char* name : {"001.NDX", "002.NDX", "003.NDX", "4017.NDX"}) EXPECT_TRUE(fs::exists(work / name)) << name;
  EXPECT_FALSE(fs::exists(work / "1.NDX"));
  EXPECT_TRUE(fs::exists(work / "0003.ndx"));  // the stale copy is left alone, not read
}

// Indexes the unpacking kept in memory are named, counted and converted
// there, beside indexes on disk, and nothing of theirs reaches the disk
// until they are written out, converted.
TEST_F(IndexTest, IndexesHeldInMemoryAreScannedAndConvertedThere) {
  MessagesOfBlocks(10);
  HeldIndexes& held = program().held_indexes;
  held.Hold("1.NDX", DoorRecord(2, 1) + DoorRecord(4, 1));
  held.Hold("PERSONAL.NDX", DoorRecord(4, 1));
  Write("002.NDX", DoorRecord(3, 2));
  ScanIndexes(program());
  EXPECT_EQ(Slot(1).message_count, 2);
  EXPECT_EQ(Slot(2).message_count, 1);
  EXPECT_EQ(Slot(kPersonalSlot).message_count, 1);
  EXPECT_EQ(held.Names(), (std::vector<std::string>{"001.NDX", "PERSONAL.NDX"}));
  EXPECT_EQ(program().config.ShowCounts, 1);

  IndexConversion conversion(program());
  ASSERT_TRUE(conversion.Prepare().ok());
  for (int conference : {1, 2}) EXPECT_TRUE(conversion.ConvertConference(conference).ok()) << conference;
  conversion.ConvertPersonal({});
  EXPECT_EQ(Read("001.NDX"), Offset(128, 1) + Offset(384, 1));
  EXPECT_EQ(Read("002.NDX"), Offset(256, 2));
  EXPECT_EQ(Read("PERSONAL.NDX"), Offset(384, 1));
  EXPECT_FALSE(fs::exists(work / "001.NDX"));
  EXPECT_FALSE(fs::exists(work / "PERSONAL.NDX"));

  EXPECT_TRUE(held.WriteOutAll());
  EXPECT_TRUE(held.empty());
  EXPECT_EQ(ReadFile(work / "001.NDX"), Offset(128, 1) + Offset(384, 1));
  EXPECT_EQ(ReadFile(work / "PERSONAL.NDX"), Offset(384, 1));
}

// Whether a packet is opened for the first time is read from each index:
// a flag file that came inside the archive must not switch the conversion
// off (every message would then read as the door's block numbers).
TEST_F(IndexTest, FirstOpeningIsDecidedByWhatTheIndexesHold) {
  MessagesOfBlocks(10);
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    int show_counts;
  } cases[] = {
      {"door form, no flag file", {{"000.NDX", DoorRecord(2, 0)}}, 1},
      {"door form and a stray flag file", {{"000.NDX", DoorRecord(2, 0)}, {"004.rd", std::string(1, '\0')}}, 1},
      {"door form beside a converted index with flags",
       {{"000.NDX", DoorRecord(2, 0)}, {"001.NDX", Offset(256, 1)}, {"001.RD", std::string(1, '\1')}}, 1},
      {"converted, with its flag file", {{"000.NDX", Offset(128, 0)}, {"000.RD", std::string(1, '\1')}}, 0},
      // A conference gets its flag file once something in it changes.
      {"converted, no flag file of its own yet", {{"000.NDX", Offset(128, 0)}, {"PERSONAL.RD", ""}}, 0},
      {"converted, a record naming the door's block", {{"000.NDX", Offset(0, 0)}, {"000.RD", std::string(1, '\1')}}, 1},
      {"no index at all and no flag file", {}, 1},
  };
  for (const Case& c : cases) {
    for (const auto& entry : fs::directory_iterator(work.path())) {
      if (entry.path().filename() != "MESSAGES.DAT") fs::remove(entry.path());
    }
    for (const auto& [name, bytes] : c.files) Write(name, bytes);
    ScanIndexes(program());
    EXPECT_EQ(program().config.ShowCounts, c.show_counts) << c.what;
  }
}

// The conversion of a packet where only some indexes are new keeps the
// read flags of those converted before.
TEST_F(IndexTest, ConvertedIndexesKeepTheirFlags) {
  MessagesOfBlocks(10);
  Write("000.NDX", DoorRecord(2, 0) + DoorRecord(3, 0));
  Write("000.RD", std::string("\x01\x01", 2));  // came with the archive: not this index's
  Write("001.NDX", Offset(512, 1) + Offset(640, 1));
  Write("001.RD", std::string("\x01\x0A", 2));
  ScanIndexes(program());
  ASSERT_EQ(program().config.ShowCounts, 1);
  IndexConversion conversion(program());
  conversion.Prepare();
  conversion.ConvertConference(0);
  conversion.ConvertConference(1);
  EXPECT_EQ(Read("000.NDX"), Offset(128, 0) + Offset(256, 0));
  EXPECT_EQ(Read("000.RD"), std::string(2, '\0'));
  EXPECT_EQ(Read("001.NDX"), Offset(512, 1) + Offset(640, 1));
  EXPECT_EQ(Read("001.RD"), std::string("\x01\x0A", 2));
}

// A record of 0 (or block 1) names the door's first block, its banner; a
// converted record inside a block names no header either. Each is dropped
// with its flag byte, and the count is what can be read.
TEST_F(IndexTest, RecordsNamingTheDoorsBlockAreDroppedAndNotCounted) {
  MessagesOfBlocks(10);
  Write("000.NDX", std::string(5, '\0') + DoorRecord(1, 0) + DoorRecord(3, 0) + DoorRecord(0.5, 0));
  Write("001.NDX", Offset(0, 1) + Offset(256, 1) + Offset(300, 1) + Offset(384, 1));
  Write("001.RD", std::string("\x01\x02\x04\x08", 4));
  ScanIndexes(program());
  EXPECT_EQ(program().config.ShowCounts, 1);
  IndexConversion conversion(program());
  conversion.Prepare();
  conversion.ConvertConference(0);
  conversion.ConvertConference(1);
  EXPECT_EQ(Read("000.NDX"), Offset(256, 0));
  EXPECT_EQ(Slot(0).message_count, 1);
  EXPECT_EQ(Read("001.NDX"), Offset(256, 1) + Offset(384, 1));
  EXPECT_EQ(Read("001.RD"), std::string("\x02\x08", 2));
  EXPECT_EQ(Slot(1).message_count, 2);
}

// A board that sends no index for a listed conference, or no index at all,
// or no PERSONAL.NDX: the indexes are built from the headers' conference
// bytes and block counts, Personal from the To field (any case, the user's
// name or the name the user information gives).
TEST_F(IndexTest, MissingIndexesAreBuiltByWalkingTheMessageFile) {
  qwkgen::PacketSpec contents = qwkgen::SparsePacket({1001, 4017}, 3);
  contents.user = "Test User";
  contents.conferences[1].messages[0].to = "TEST USER";
  contents.conferences[2].messages[1].to = "Handle";
  contents.user_info = {"Handle"};
  contents.index_naming = qwkgen::IndexNaming::kNone;
  std::vector<qwkgen::MessagePlace> places;
  qwkgen::WriteUnpacked(contents, work.path().string());
  qwkgen::MessagesFile(contents, &places);
  Write("001.NDX", DoorRecord(9, 1));  // a stray index of an unlisted conference is left alone
  ReadControlFile(program());
  ScanIndexes(program());
  auto offsets = [&places](int conference, std::vector<int> which) {
    std::string index;
    int seen = 0;
    for (const qwkgen::MessagePlace& place : places) {
      if (place.conference != conference) continue;
      if (std::find(which.begin(), which.end(), seen++) != which.end()) index += Offset(place.offset, conference);
    }
    return index;
  };
  EXPECT_EQ(Read("000.NDX"), offsets(0, {0, 1, 2}));
  EXPECT_EQ(Read("1001.NDX"), offsets(1001, {0, 1, 2}));
  EXPECT_EQ(Read("4017.NDX"), offsets(4017, {0, 1, 2}));
  EXPECT_EQ(Slot(4017).message_count, 3);
  // SimplePacket's own personal message is the 5th; only these two are the user's.
  EXPECT_EQ(Read("PERSONAL.NDX"), offsets(1001, {0}) + offsets(4017, {1}));
  EXPECT_EQ(Slot(kPersonalSlot).message_count, 2);
  EXPECT_EQ(program().config.ShowCounts, 1);
}

// The board's own index stands where it exists, whatever the walk finds.
TEST_F(IndexTest, TheBoardsIndexWinsOverTheWalk) {
  qwkgen::PacketSpec contents = qwkgen::SimplePacket(2, 3);
  qwkgen::WriteUnpacked(contents, work.path().string());
  Write("001.NDX", DoorRecord(2, 1));  // names a message of conference 0
  fs::remove(work / "000.NDX");
  ReadControlFile(program());
  ScanIndexes(program());
  EXPECT_EQ(Read("001.NDX"), DoorRecord(2, 1));
  EXPECT_EQ(Slot(1).message_count, 1);
  EXPECT_EQ(Slot(0).message_count, 3);
}

// The bulletin flag of the highest-numbered conference (the end of the
// walk over the numbers) and of sparse numbers far apart.
TEST_F(IndexTest, BulletinFlagsReachTheHighestConference) {
  program().ConferenceLimit = 65535 + 3;
  Write("BLT-65535.TXT", "bulletin");
  Write("BLT-4017.1", "bulletin");
  Write("BLT-065534.1", "not a conference's name");
  ScanIndexes(program());
  EXPECT_EQ(Slot(65535).bulletin_flag, 1);
  EXPECT_EQ(Slot(4017).bulletin_flag, 1);
  EXPECT_EQ(Slot(65534).bulletin_flag, 0);

  program().ConferenceLimit = 7 + 3;
  AllocateConferenceTable(program());
  fs::remove(work / "BLT-65535.TXT");
  Write("BLT-7.1", "bulletin");
  ScanIndexes(program());
  EXPECT_EQ(Slot(7).bulletin_flag, 1);
  EXPECT_EQ(Slot(4017).bulletin_flag, 0);  // beyond the packet's conferences
}

TEST_F(IndexTest, ScanTakesTheRepliesNameAndTheLeadingNumber) {
  Write("REPLIES.NDX", std::string(5, 'x'));
  Write("12ABC.NDX", std::string(10, 'x'));
  Write("DOOR.NDX", std::string(15, 'x'));  // no digits: conference 0
  ScanIndexes(program());
  EXPECT_EQ(Slot(kRepliesSlot).message_count, 1);
  EXPECT_EQ(Slot(12).message_count, 2);
  EXPECT_EQ(Slot(0).message_count, 3);
}

TEST_F(IndexTest, BulletinFlagsFollowTheBulletinFiles) {
  Write("BLT-3.1", "bulletin");
  Write("blt-0.2", "bulletin");
  Write("BLT-03.1", "not conference 3's name");
  Write("BLT-12.1", "beyond the conferences listed");
  Write("004.NDX", std::string(5, 'x'));
  Slot(4).bulletin_flag = 1;  // an index clears the flag
  Slot(5).bulletin_flag = 1;  // neither index nor bulletin: kept
  Slot(12).bulletin_flag = 0;
  ScanIndexes(program());
  EXPECT_EQ(Slot(3).bulletin_flag, 1);
  EXPECT_EQ(Slot(0).bulletin_flag, 1);
  EXPECT_EQ(Slot(4).bulletin_flag, 0);
  EXPECT_EQ(Slot(5).bulletin_flag, 1);
  EXPECT_EQ(Slot(12).bulletin_flag, 0);
  EXPECT_EQ(Slot(1).bulletin_flag, 0);
}

TEST_F(IndexTest, ConversionTurnsBlockNumbersIntoOffsets) {
  MessagesOfBlocks(10);
  Write("002.NDX", DoorRecord(2, 0x42) + DoorRecord(5, 0x42) + DoorRecord(2.75, 0x42));
  Slot(2).message_count = 3;
  IndexConversion conversion(program());
  conversion.Prepare();
  conversion.ConvertConference(2);
  // 2.75 is not a whole block number: it is truncated to 2.
  EXPECT_EQ(Read("002.NDX"), Offset(128, 0x42) + Offset(512, 0x42) + Offset(128, 0x42));
  EXPECT_EQ(ReadFlagFile(work / "002.RD", 3), std::string(3, '\0'));
  EXPECT_EQ(Slot(2).message_count, 3);
}

TEST_F(IndexTest, ValueTwoBecomesOffset128AndTheFifthByteStays) {
  MessagesOfBlocks(2);
  Write("000.NDX", std::string("\x00\x00\x00\x82\x07", 5));
  Slot(0).message_count = 1;
  IndexConversion conversion(program());
  conversion.Prepare();
  conversion.ConvertConference(0);
  EXPECT_EQ(Read("000.NDX"), std::string("\x80\x00\x00\x00\x07", 5));
}

TEST_F(IndexTest, ConvertingAConvertedIndexChangesNothing) {
  MessagesOfBlocks(200000);  // 25 MB of message file
  const std::string converted = Offset(128, 1) + Offset(0x00FFFF80, 1) + Offset(0x017D7800, 1);
  Write("001.NDX", converted);
  Slot(1).message_count = 3;
  IndexConversion conversion(program());
  conversion.Prepare();
  conversion.ConvertConference(1);
  EXPECT_EQ(Read("001.NDX"), converted);
}

TEST_F(IndexTest, RecordsThatNameNoHeaderAreDropped) {
  MessagesOfBlocks(4);  // headers can start at blocks 1 to 4
  Write("001.NDX", DoorRecord(2, 1) + DoorRecord(-3, 1) + DoorRecord(5, 1) + DoorRecord(4, 1) +
                       DoorRecord(1e30, 1) + DoorRecord(40000000000.0, 1));
  Slot(1).message_count = 6;
  IndexConversion conversion(program());
  conversion.Prepare();
  conversion.ConvertConference(1);
  EXPECT_EQ(Read("001.NDX"), Offset(128, 1) + Offset(384, 1));
  EXPECT_EQ(ReadFlagFile(work / "001.RD", 2), std::string(2, '\0'));
  EXPECT_EQ(Slot(1).message_count, 2);
}

TEST_F(IndexTest, OnlyTheCountedRecordsAreConverted) {
  MessagesOfBlocks(10);
  Write("000.NDX", DoorRecord(2, 0) + DoorRecord(3, 0) + "xy");  // 12 bytes
  ScanIndexes(program());
  ASSERT_EQ(Slot(0).message_count, 2);
  IndexConversion conversion(program());
  conversion.Prepare();
  conversion.ConvertConference(0);
  EXPECT_EQ(Read("000.NDX"), Offset(128, 0) + Offset(256, 0));
}

// A run killed while it converts the door's index (a hang-up, a kill, the
// machine's shutdown) leaves each record old or new; the next opening
// finds door-form records still there and finishes the conversion, so the
// index and its flags come out as one uninterrupted run makes them. An
// index that loses records naming no message (every third names the
// door's own block) is replaced whole, so no old tail in the door's form
// survives to be converted, and listed, twice.
TEST_F(IndexTest, ConversionInterruptedByASignalIsFinishedByTheNextOpening) {
  constexpr int kRecords = 20000;
  MessagesOfBlocks(kRecords + 2);
  for (const bool shrinking : {false, true}) {
    std::string door, converted;
    int kept = 0;
    for (int i = 0; i < kRecords; ++i) {
      if (shrinking && i % 3 == 2) {
        door += DoorRecord(1, 1);
        continue;
      }
      door += DoorRecord(i + 2, 1);
      converted += Offset(static_cast<std::uint32_t>(i + 1) * 128, 1);
      ++kept;
    }
    const auto open_packet = [this] {
      ScanIndexes(program());
      if (!program().config.ShowCounts) return;
      IndexConversion conversion(program());
      conversion.Prepare();
      conversion.ConvertConference(1);
      conversion.ConvertPersonal({});
    };
    unsigned seed = 5;
    for (int signal_number : {SIGKILL, SIGTERM, SIGHUP}) {
      for (int round = 0; round < 6; ++round) {
        Write("001.NDX", door);
        fs::remove(work / "001.RD");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
          open_packet();
          _exit(0);
        }
        usleep(static_cast<useconds_t>(rand_r(&seed) % 4000));
        kill(child, signal_number);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        const std::string context = std::string(shrinking ? "shrinking" : "same length") + ", signal " +
                                    std::to_string(signal_number) + ", round " + std::to_string(round);
        open_packet();
        EXPECT_EQ(Slot(1).message_count, kept) << context;
        EXPECT_TRUE(Read("001.NDX") == converted) << context;
        EXPECT_EQ(ReadFlagFile(work / "001.RD", kept), std::string(kept, '\0')) << context;
      }
    }
  }
}

// An index that shrinks is never cut in place: with the cut refused (or a
// kill where it would have been), the index is still exactly the records
// kept, and the same-length rewrite stays in place.
TEST_F(IndexTest, AShrinkingIndexIsReplacedWholeNotCutInPlace) {
  MessagesOfBlocks(6);
  Write("001.NDX", DoorRecord(2, 1) + DoorRecord(1, 1) + DoorRecord(3, 1));
  Write("002.NDX", DoorRecord(4, 2) + DoorRecord(5, 2));
  const auto inode = [this](const char* name) {
    struct stat info {};
    stat((work / name).c_str(), &info);
    return info.st_ino;
  };
  const auto same_length_inode = inode("002.NDX");
  Slot(1).message_count = 3;
  Slot(2).message_count = 2;
  ScopedFileFault stuck(FileFault{work.dir(), FileOperation::kTruncate, EIO, 0});
  IndexConversion conversion(program());
  conversion.Prepare();
  conversion.ConvertConference(1);
  conversion.ConvertConference(2);
  EXPECT_EQ(Read("001.NDX"), Offset(128, 1) + Offset(256, 1));
  EXPECT_EQ(Slot(1).message_count, 2);
  EXPECT_EQ(Read("002.NDX"), Offset(384, 2) + Offset(512, 2));
  EXPECT_EQ(inode("002.NDX"), same_length_inode) << "rewritten in place";
}

// A packet's long run of zeros unpacks to an index far beyond the 400
// messages a conference can hold (here sparse files of 4 GB). Only the
// counted records are read: the conversion works in a child whose address
// space is kept far below the files' size.
TEST_F(IndexTest, HugeIndexFilesAreReadOnlyAsFarAsTheCount) {
  constexpr std::uintmax_t kHuge = std::uintmax_t{4} << 30;
  MessagesOfBlocks(10);
  Write("001.NDX", DoorRecord(2, 1) + DoorRecord(3, 1));
  fs::resize_file(work / "001.NDX", kHuge);
  Write("PERSONAL.NDX", DoorRecord(4, 1));
  fs::resize_file(work / "PERSONAL.NDX", kHuge);
  ScanIndexes(program());
  ASSERT_EQ(Slot(1).message_count, kMaxMessages);
  ASSERT_EQ(Slot(kPersonalSlot).message_count, kMaxMessages);

#ifdef QP_SANITIZER_BUILD
  // AddressSanitizer reserves terabytes of address space for its shadow
  // memory: under a 1 GB cap it cannot even start.
  GTEST_SKIP() << "the address-space cap starves the sanitizers";
#endif
  EXPECT_EXIT(ConvertWithAddressSpaceOf(std::uintmax_t{1} << 30), ::testing::ExitedWithCode(0), "");
}

TEST_F(IndexTest, PersonalRecordsAreConvertedWithProgress) {
  MessagesOfBlocks(10);
  Write("PERSONAL.NDX", DoorRecord(3, 1) + DoorRecord(7, 2) + DoorRecord(99, 2));
  ScanIndexes(program());
  IndexConversion conversion(program());
  conversion.Prepare();
  EXPECT_EQ(conversion.PersonalCount(), 3);
  std::vector<int> shown;
  conversion.ConvertPersonal([&shown](int number) { shown.push_back(number); });
  EXPECT_EQ(shown, (std::vector<int>{1, 2}));  // block 99 lies beyond the file
  EXPECT_EQ(Read("PERSONAL.NDX"), Offset(256, 1) + Offset(768, 2));
  EXPECT_EQ(Read("PERSONAL.RD"), std::string(2, '\0'));
  EXPECT_EQ(conversion.PersonalCount(), 2);
}

TEST_F(IndexTest, MissingMessageFileOrIndexIsReportedByName) {
  IndexConversion conversion(program());
  const Status no_messages = conversion.Prepare();
  EXPECT_EQ(no_messages.code(), StatusCode::kMissing);
  EXPECT_EQ(no_messages.what(), "MESSAGES.DAT");

  MessagesOfBlocks(4);
  Slot(6).message_count = 2;  // counted, but the file has gone
  ASSERT_TRUE(conversion.Prepare().ok());
  const Status no_index = conversion.ConvertConference(6);
  EXPECT_EQ(no_index.code(), StatusCode::kMissing);
  EXPECT_EQ(no_index.what(), IndexFileName(program(), 6));
  EXPECT_EQ(program().windows.Count(), 0) << "the conversion draws nothing";
}

class ReplyIndexTest : public IndexTest {
 protected:
  void WriteReplies(const std::vector<int>& blocks) {
    std::string file(128, ' ');
    for (int count : blocks) {
      std::string header(128, ' ');
      const std::string field = std::to_string(count);
      header.replace(116, field.size(), field);
      file += header + std::string(static_cast<std::size_t>(count > 1 ? count - 1 : 0) * 128, 't');
    }
    Write("DEMO.MSG", file);
  }
};

TEST_F(ReplyIndexTest, FirstBlockOnlyGivesEmptyFiles) {
  WriteReplies({});
  Slot(kRepliesSlot).message_count = 5;
  ReplyIndexBuild(program(), "DEMO");
  EXPECT_EQ(Read("REPLY.NDX"), "");
  EXPECT_EQ(Read("REPLY.RD"), "");
  EXPECT_EQ(Slot(kRepliesSlot).message_count, 0);
}

TEST_F(ReplyIndexTest, WalksTheBlockCounts) {
  WriteReplies({3, 2});
  ReplyIndexBuild(program(), "DEMO");
  EXPECT_EQ(Read("REPLY.NDX"), Offset(128, 0) + Offset(512, 0));
  EXPECT_EQ(Read("REPLY.RD"), std::string(2, '\0'));
  EXPECT_EQ(Slot(kRepliesSlot).message_count, 2);
}

TEST_F(ReplyIndexTest, ABlockCountBelowOneEndsTheWalk) {
  for (const std::string bad : {"0", "-2", "junk"}) {
    std::string file(128, ' ');
    std::string good(128, ' ');
    good.replace(116, 1, "2");
    std::string broken(128, ' ');
    broken.replace(116, bad.size(), bad);
    file += good + std::string(128, 't') + broken + good + std::string(128, 't');
    Write("DEMO.MSG", file);
    ReplyIndexBuild(program(), "DEMO");
    EXPECT_EQ(Read("REPLY.NDX"), Offset(128, 0)) << bad;
    EXPECT_EQ(Slot(kRepliesSlot).message_count, 1) << bad;
  }
}

TEST_F(ReplyIndexTest, AtMostAConferencesWorthOfReplies) {
  WriteReplies(std::vector<int>(kMaxMessages + 50, 1));
  ReplyIndexBuild(program(), "DEMO");
  EXPECT_EQ(Slot(kRepliesSlot).message_count, kMaxMessages);
  EXPECT_EQ(Read("REPLY.NDX").size(), kMaxMessages * 5u);
  EXPECT_EQ(Read("REPLY.RD").size(), static_cast<std::size_t>(kMaxMessages));
}

TEST_F(ReplyIndexTest, NoReplyFileLeavesEverythingAlone) {
  Slot(kRepliesSlot).message_count = 3;
  ReplyIndexBuild(program(), "DEMO");
  EXPECT_EQ(Slot(kRepliesSlot).message_count, 3);
  EXPECT_FALSE(fs::exists(work / "REPLY.NDX"));
}

TEST_F(ReplyIndexTest, AgreesWithTheGeneratorsReplyFile) {
  qwkgen::Message a;
  a.lines = std::vector<std::string>(40, "a line of reply text");  // several blocks
  qwkgen::Message b;
  b.lines = {"short"};
  Write("DEMO.MSG", qwkgen::ReplyFileBytes("DEMO", {{3, a}, {300, b}}));
  ReplyIndexBuild(program(), "DEMO");
  const std::uint32_t second = 128 + static_cast<std::uint32_t>(qwkgen::BlockCount(a)) * 128;
  EXPECT_EQ(Read("REPLY.NDX"), Offset(128, 0) + Offset(second, 0));
}

// HEADERS.DAT is kept only for offsets where the packet's message file can
// hold a header: a file of sections for offsets elsewhere costs nothing.
TEST_F(IndexTest, HeadersDatKeepsOnlySectionsForHeadersTheMessageFileCanHold) {
  Write("MESSAGES.DAT", std::string(3 * 128, ' '));
  std::string sections = "[80]\nSubject: a long subject that is kept\n[100]\nSubject: second\n";
  for (int i = 0; i < 100; ++i) sections += "[" + std::to_string(200000 + i) + "]\nSubject: elsewhere\n";
  sections += "[81]\nSubject: inside a block\n";
  Write("HEADERS.DAT", sections);
  ScanIndexes(program());
  ASSERT_EQ(program().ExtendedHeaders.size(), 2u);
  EXPECT_EQ(program().ExtendedHeaders.at(0x80).subject, "a long subject that is kept");
  EXPECT_EQ(program().ExtendedHeaders.at(0x100).subject, "second");
}

// 65535 is the highest conference a header can name; 65536 names none and
// must not be counted into Personal (the slot after 65535) or wrap to 0.
TEST_F(IndexTest, Index65535IsCountedAndOneOf65536IsLeftAlone) {
  Write("65535.NDX", std::string(10, 'x'));
  Write("65536.NDX", std::string(15, 'x'));
  Write("PERSONAL.NDX", std::string(5, 'x'));
  ScanIndexes(program());
  EXPECT_EQ(Slot(65535).message_count, 2);
  EXPECT_EQ(Slot(kPersonalSlot).message_count, 1);
  EXPECT_EQ(Slot(0).message_count, 0);
  EXPECT_EQ(Read("65536.NDX"), std::string(15, 'x'));
  EXPECT_EQ(Read("PERSONAL.NDX"), std::string(5, 'x'));
}

}  // namespace

// Leaving with the place saved: every conference with messages has a flag
// file in the packet, made all unread where it had none; flags kept stay.
TEST_F(IndexTest, MissingFlagFilesAreMadeAllUnreadAndKeptOnesStay) {
  Slot(0).message_count = 3;
  Slot(1).message_count = 2;
  Slot(2).message_count = 0;
  Slot(kRepliesSlot).message_count = 2;
  Write("001.rd", std::string("\x01\x02", 2));
  WriteMissingFlagFiles(program());
  EXPECT_EQ(Read("000.RD"), std::string(3, '\0'));
  EXPECT_EQ(Read("001.rd"), std::string("\x01\x02", 2));
  EXPECT_FALSE(fs::exists(work / "001.RD"));
  EXPECT_FALSE(fs::exists(work / "002.RD"));
  EXPECT_FALSE(fs::exists(work / "REPLY.RD"));
}
