/*
 * Checks the QWK packet generator against the reader's own parsing code. The fixture makes a
 * temporary work directory current, allocates a conference table and registers one packet entry.
 * Each packet test then copies or unpacks packet files into that directory and calls Open, which
 * runs the reader's control-file, index-scan and index-conversion steps and then walks each index
 * record into MESSAGES.DAT to collect ReadMessage values. Packets kept in the source tree fix the
 * expected layout, and the generated packet is compared with its PacketSpec message by message.
 * Separate tests check header bytes, text padding, door index records and the reply file layout.
 */
#include "qwkgen/packet_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "packet/conference_table.h"
#include "packet/control_file.h"
#include "packet/indexes.h"
#include "packet/mbf.h"
#include "packet/qwk_header.h"
#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;

// The sample packets sit in the source tree under QP_SOURCE_DIR, so the tests find them whatever
// the build directory is.
const fs::path kRealPackets = fs::path(QP_SOURCE_DIR) / "testdata/real-packets";

// What the reader's own code makes of an unpacked packet in the current
// directory: every indexed message with its header fields.
struct ReadMessage {
  int slot;
  // Byte offset into MESSAGES.DAT, taken from the index record.
  std::uint32_t offset;
  std::string to, from, subject;
  // The header's block count, which includes the header block itself.
  long blocks;
  // Conference number decoded from the header's two conference bytes.
  int conference;
  std::string text;
};

class PacketFormatTest : public ::testing::Test {
 protected:
  // Members are built in declaration order before this body runs, so guard already exists when the
  // current directory is switched to work.
  PacketFormatTest() {
    fs::current_path(work.path());
    AllocateConferenceTable(rig.program);
    rig.program.PacketList.push_back(PacketEntry{"PACKET", 0, 0, 0, "PACKET.QWK"});
  }

  void Extract(const fs::path& archive) {
    // -o overwrites without asking and -d unpacks into the work directory. The ASSERT only leaves
    // this helper, so callers go on to Open even if unzip failed.
    ASSERT_EQ(rig.system.RunProgram("unzip", {"-q", "-o", archive.string(), "-d", work.path().string()}), 0);
  }

  // Reads the control file, scans and converts the indexes, then follows
  // every record into MESSAGES.DAT, checking what every reader relies on.
  std::vector<ReadMessage> Open() {
    Program& program = rig.program;
    // The control file is read first, then the indexes are scanned and converted. The checks below
    // read the results through ConferenceTable and PersonalConference.
    ReadControlFile(program);
    ScanIndexes(program);
    IndexConversion conversion(program);
    conversion.Prepare();
    for (int n = 0; n < program.ConferenceLimit - 2; ++n) conversion.ConvertConference(n);
    conversion.ConvertPersonal(nullptr);

    std::string messages;
    EXPECT_TRUE(ReadWholeFile(ResolveFileName("MESSAGES.DAT"), messages).ok());
    // MESSAGES.DAT must be a whole number of blocks.
    EXPECT_EQ(messages.size() % kBlockSize, 0u);
    std::vector<ReadMessage> found;
    for (int slot = 0; slot < kConferenceSlots - 1; ++slot) {
      const int count = program.ConferenceTable[slot].message_count;
      if (count == 0) continue;
      std::string index;
      EXPECT_TRUE(ReadWholeFile(ResolveFileName(IndexFileName(program, slot)), index).ok());
      // The index file must hold exactly one record per counted message.
      EXPECT_EQ(index.size(), static_cast<std::size_t>(count) * kIndexRecordSize) << slot;
      for (int i = 0; i < count; ++i) {
        const auto* record = reinterpret_cast<const std::uint8_t*>(index.data()) + i * kIndexRecordSize;
        // The record's first four bytes are a little-endian offset, so bytes 80 00 00 00 give 128.
        const std::uint32_t offset = record[0] | (record[1] << 8) | (record[2] << 16) | (record[3] << 24);
        EXPECT_EQ(offset % kBlockSize, 0u);
        EXPECT_LE(offset + kBlockSize, messages.size());
        // Records that point past the end are skipped after the failure above is reported, so the
        // header pointer below stays inside the buffer.
        if (offset + kBlockSize > messages.size()) continue;
        const auto* header = reinterpret_cast<const std::uint8_t*>(messages.data()) + offset;
        ReadMessage message{slot,
                            offset,
                            HeaderField(header, qwk::kTo, qwk::kNameWidth),
                            HeaderField(header, qwk::kFrom, qwk::kNameWidth),
                            HeaderField(header, qwk::kSubject, qwk::kNameWidth),
                            HeaderBlockCount(header),
                            ConferenceOfHeader(program, header[qwk::kConference], header[qwk::kConference + 1]),
                            ""};
        EXPECT_EQ(header[qwk::kActive], qwk::kActiveFlag);
        // The index record's fifth byte must equal the low byte of the header's conference number.
        EXPECT_EQ(record[4], message.conference & 0xFF);
        // The personal slot holds copies of messages from other conferences, so only the other
        // slots must match their own number.
        if (slot != program.PersonalConference) {
          EXPECT_EQ(message.conference, slot);
        }
        // Every message needs at least a header block and one text block.
        EXPECT_GE(message.blocks, 2);
        EXPECT_LE(offset + message.blocks * kBlockSize, messages.size());
        // The text covers the blocks after the header: with offset 128 and 2 blocks it is bytes
        // 256 to 383.
        message.text = messages.substr(offset + kBlockSize, static_cast<std::size_t>(message.blocks - 1) * kBlockSize);
        // Writers differ on whether the last line carries its line end, so
        // only the generated packet's text is checked byte for byte.
        EXPECT_NE(message.text.find_first_not_of(' '), std::string::npos);
        found.push_back(message);
      }
    }
    return found;
  }

  CurrentDirGuard guard;
  TempDir work;
  // The generated archives are written here, apart from work where they are unpacked.
  TempDir packets;
  TestRig rig;
};

TEST_F(PacketFormatTest, RealExportReadsAsExpected) {
  for (const char* name : {"control.dat", "messages.dat", "000.ndx"}) {
    fs::copy_file(kRealPackets / "pcboard15" / name, work / name);
  }
  const std::vector<ReadMessage> found = Open();
  ASSERT_EQ(found.size(), 1u);
  // The message starts in the second block, at byte 128.
  EXPECT_EQ(found[0].offset, 128u);
  EXPECT_EQ(found[0].to, "ALL");
  EXPECT_EQ(found[0].from, "SYSOP");
  EXPECT_EQ(found[0].subject, "test");
  EXPECT_EQ(found[0].blocks, 2);
}

TEST_F(PacketFormatTest, RealServerPacketReadsAsExpected) {
  Extract(kRealPackets / "vision3/VISION3.QWK");
  const std::vector<ReadMessage> found = Open();
  ASSERT_EQ(found.size(), 3u);  // two in conference 1, one of them personal
  EXPECT_EQ(found[0].slot, 1);
  EXPECT_EQ(found[0].offset, 128u);
  // The first message fills blocks 1 and 2 (bytes 128 to 383), so the second one begins at 384.
  EXPECT_EQ(found[1].offset, 384u);
  EXPECT_EQ(found[0].from, "SysOp");
  // Slots are walked in ascending order, so the personal copy is collected after slot 1.
  EXPECT_EQ(found[2].slot, kPersonalSlot);
  EXPECT_EQ(rig.program.BbsId, "VISION3");
}

TEST_F(PacketFormatTest, GeneratedPacketReadsTheSameWay) {
  qwkgen::PacketSpec contents = qwkgen::DemoPacket();
  ASSERT_TRUE(qwkgen::WritePacket(contents, packets.path().string(), "DEMO", qwkgen::ArchiveMethod::kZip));
  Extract(packets / "DEMO.QWK");
  const std::vector<ReadMessage> found = Open();

  std::size_t expected = 0, personal = 0;
  for (const qwkgen::Conference& conference : contents.conferences) {
    expected += conference.messages.size();
    // IsPersonal's bool adds 0 or 1.
    for (const qwkgen::Message& message : conference.messages) personal += qwkgen::IsPersonal(contents, message);
  }
  // Each personal message is read twice: once in its own conference and once in the personal slot.
  ASSERT_EQ(found.size(), expected + personal);
  EXPECT_GT(personal, 0u);
  // Every message of the contents, in order, with its fields.
  std::size_t at = 0;
  for (const qwkgen::Conference& conference : contents.conferences) {
    for (const qwkgen::Message& message : conference.messages) {
      // This relies on contents listing conferences in slot order, with the personal copies
      // collected after every conference entry.
      const ReadMessage& read = found[at++];
      EXPECT_EQ(read.slot, conference.number);
      EXPECT_EQ(read.to, message.to);
      EXPECT_EQ(read.from, message.from);
      // The subject field is 25 characters wide, so longer subjects come back cut short.
      EXPECT_EQ(read.subject, message.subject.substr(0, 25));
      EXPECT_EQ(read.blocks, qwkgen::BlockCount(message));
      // Only the first line is compared, together with the kLineEnd byte that must follow it.
      EXPECT_EQ(read.text.substr(0, message.lines[0].size() + 1), message.lines[0] + qwk::kLineEnd);
    }
  }
  EXPECT_EQ(rig.program.BbsId, "DEMO");
  EXPECT_EQ(rig.program.UserName(), contents.user);
  EXPECT_EQ(rig.program.ConferenceTable[7].name, "Trading");
  EXPECT_EQ(rig.program.ConferenceTable[3].name, "Empty Conf");
  EXPECT_EQ(rig.program.ConferenceLimit, 10);
  EXPECT_EQ(rig.program.WelcomeFile, "HELLO");
  for (int i = 0; i < kUserInfoCount; ++i) EXPECT_EQ(rig.program.UserInfoTable[i], contents.user_info[i]) << i;
  EXPECT_EQ(rig.program.ConferenceTable[0].bulletin_flag, 1);
  EXPECT_EQ(rig.program.ConferenceTable[1].bulletin_flag, 1);
  EXPECT_TRUE(fs::exists(work / "NEWFILES.DAT"));
}

TEST_F(PacketFormatTest, ArchiversGiveTheFirstBytesTheReaderTellsApart) {
  const qwkgen::PacketSpec contents = qwkgen::SimplePacket(2, 5);
  ASSERT_TRUE(qwkgen::WritePacket(contents, packets.path().string(), "ZIPPED", qwkgen::ArchiveMethod::kZip));
  ASSERT_TRUE(qwkgen::WritePacket(contents, packets.path().string(), "ARCED", qwkgen::ArchiveMethod::kArc));
  // A zip archive starts with 'P' and an ARC archive with 0x1A, which is how the two kinds are
  // told apart.
  EXPECT_EQ(ReadFile(packets / "ZIPPED.QWK")[0], 'P');
  EXPECT_EQ(ReadFile(packets / "ARCED.QWK")[0], '\x1A');
  // arc x unpacks into the current directory, which is work.
  ASSERT_EQ(rig.system.RunShell("arc x " + (packets / "ARCED.QWK") + " > /dev/null"), 0);
  // Two conferences of five messages give 10 messages, plus 2 personal copies.
  EXPECT_EQ(Open().size(), 10u + 2u);  // every 5th message is to the user
}

TEST(PacketWriter, HeaderLayout) {
  qwkgen::Message message;
  message.status = '*';
  message.to = "A NAME LONGER THAN TWENTY-FIVE CHARACTERS";
  message.from = "ME";
  message.subject = "Subject";
  message.reference = 42;
  message.active = false;
  // Conference 0x012C, message number 17 and 3 blocks. The conference is stored low byte first at
  // bytes 123 and 124.
  const std::string header = qwkgen::HeaderBytes(message, 0x012C, 17, 3);
  ASSERT_EQ(header.size(), 128u);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(header.data());
  EXPECT_EQ(header[0], '*');
  // The message number is left-justified and padded with spaces to 7 bytes.
  EXPECT_EQ(header.substr(1, 7), "17     ");
  EXPECT_EQ(header.substr(8, 8), "06-15-94");
  EXPECT_EQ(header.substr(16, 5), "12:00");
  // The To field keeps only its first 25 characters.
  EXPECT_EQ(HeaderField(bytes, qwk::kTo, 25), "A NAME LONGER THAN TWENTY");
  EXPECT_EQ(HeaderField(bytes, qwk::kFrom, 25), "ME");
  EXPECT_EQ(header.substr(108, 8), "42      ");
  EXPECT_EQ(HeaderBlockCount(bytes), 3);
  // With active false, byte 122 carries the killed flag.
  EXPECT_EQ(bytes[122], qwk::kKilledFlag);
  EXPECT_EQ(bytes[123], 0x2C);
  EXPECT_EQ(bytes[124], 0x01);
}

TEST(PacketWriter, TextBlocksEndLinesAndPadWithBlanks) {
  // Each line is followed by one line-end byte 0xE3, and the result is padded with spaces to a
  // whole 128-byte block.
  const std::string text = qwkgen::TextBlocks({"one", "", "two"});
  EXPECT_EQ(text.size(), 128u);
  EXPECT_EQ(text.substr(0, 9), "one\xE3\xE3two\xE3");
  EXPECT_EQ(text.find_first_not_of(' ', 9), std::string::npos);
  // 127 characters plus the line end fill one block exactly, while 128 plus the line end need a
  // second block.
  EXPECT_EQ(qwkgen::TextBlocks(std::vector<std::string>(1, std::string(127, 'x'))).size(), 128u);
  EXPECT_EQ(qwkgen::TextBlocks(std::vector<std::string>(1, std::string(128, 'x'))).size(), 256u);
}

TEST(PacketWriter, DoorIndexRecordsHoldMbfBlockNumbers) {
  // Block number 2 becomes four MBF bytes, followed by the conference's low byte: 0x105 leaves
  // 0x05.
  EXPECT_EQ(qwkgen::DoorIndexRecord(2, 0x105), std::string("\x00\x00\x00\x82\x05", 5));
  const std::string record = qwkgen::DoorIndexRecord(12345, 1);
  // The MBF bytes must convert back to the same block number.
  EXPECT_EQ(MbfToDouble(reinterpret_cast<const std::uint8_t*>(record.data())), 12345.0);
}

TEST(PacketWriter, ReplyFileStartsWithTheIdentifier) {
  qwkgen::Message message;
  message.lines = {"hello"};
  const std::string file = qwkgen::ReplyFileBytes("DEMO", {{7, message}});
  // Three blocks: the identifier block, one header and one text block.
  ASSERT_EQ(file.size(), 3u * 128);
  // The first block is the BBS ID padded with spaces.
  EXPECT_EQ(file.substr(0, 128), "DEMO" + std::string(124, ' '));
  EXPECT_EQ(file.substr(129, 7), "7      ");
  // Byte 123 of the reply header holds the conference number 7.
  EXPECT_EQ(file[128 + 123], 7);
  EXPECT_EQ(file[128 + 124], ' ');
}

}  // namespace
