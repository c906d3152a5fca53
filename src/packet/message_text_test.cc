#include "packet/message_text.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "packet/conference_table.h"
#include "packet/indexes.h"
#include "packet/qwk_header.h"
#include "qwkgen/packet_writer.h"
#include "reading/reader_state.h"
#include "testing/reading_fixture.h"
#include "testing/test_support.h"

namespace {

constexpr char E3 = '\xE3';

// One message file in memory: block 0, then a header and its text.
std::string MessageFile(const std::string& text, const std::string& block_field,
                        const qwkgen::Message& message = {}) {
  std::string header = qwkgen::HeaderBytes(message, 0, 1, 1);
  header.replace(116, 6, block_field);
  std::string padded = text;
  padded.resize((text.size() + 127) / 128 * 128, ' ');
  return std::string(128, ' ') + header + padded;
}

std::string BlockField(long blocks) {
  std::string field = std::to_string(blocks);
  field.resize(6, ' ');
  return field;
}

struct Read {
  int result;
  std::vector<std::string> lines;
};

Read ReadFrom(Program& program, const std::string& file_bytes, std::int64_t offset = 128) {
  std::istringstream file(file_bytes);
  MessageHeader header{};
  int result = ReadMessage(program, file, offset, header, program.ExtendedHeaders);
  std::vector<std::string> lines;
  for (int i = 0; i < std::max(result, 0); ++i) lines.push_back(program.CurrentMessage.lines[i]);
  return {result, lines};
}

struct SplitCase {
  const char* name;
  std::string text;
  long blocks;  // header included
  std::vector<std::string> lines;
};

class MessageSplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(MessageSplitTest, CutsTextIntoLines) {
  TestRig rig;
  const SplitCase& c = GetParam();
  Read read = ReadFrom(rig.program, MessageFile(c.text, BlockField(c.blocks)));
  EXPECT_EQ(read.lines, c.lines);
  EXPECT_EQ(read.result, static_cast<int>(c.lines.size()));
  EXPECT_EQ(rig.program.MessageLineCount, read.result);
}

std::string Exactly128WithFinalLineEnd() { return std::string(60, 'a') + E3 + std::string(66, 'b') + E3; }

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Cases, MessageSplitTest,
    testing::Values(SplitCase{"HeaderOnly", "HELLO\xE3", 1, {}},
                    SplitCase{"OneLineThenPadding", std::string("HELLO") + E3, 2, {"HELLO"}},
                    SplitCase{"EndsExactlyAtBlockEnd", Exactly128WithFinalLineEnd(), 2,
                              {std::string(60, 'a'), std::string(66, 'b')}},
                    SplitCase{"BlankLineInsideIsKept", std::string("A") + E3 + E3 + "B" + E3, 2, {"A", "", "B"}},
                    // The blank fill of the last block is no part of the last line.
                    SplitCase{"LastLineWithoutLineEnd", std::string("A") + E3 + "tail", 2, {"A", "tail"}},
                    SplitCase{"LongLineKeptWhole",
                              std::string(80, 'a') + std::string(20, 'b') + E3 + "next" + E3, 2,
                              {std::string(80, 'a') + std::string(20, 'b'), "next"}},
                    // Control bytes become their PC glyphs (a lone carriage
                    // return is the note); tabs stay for the layout.
                    SplitCase{"CarriageReturnsShowAsGlyphsTabsKept", std::string("a\r\tb") + E3, 2,
                              {"a\u266A\tb"}},
                    SplitCase{"HighBytesAreCodePage437", std::string("caf\x82 \xC9\xCD\xBB") + E3, 2,
                              {"caf\u00E9 \u2554\u2550\u2557"}},
                    SplitCase{"ZeroBlockCountGivesNoText", std::string("HELLO") + E3, 0, {}},
                    SplitCase{"NegativeBlockCountGivesNoText", std::string("HELLO") + E3, -4, {}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

TEST(ReadMessageTest, BlockFieldThatIsNoNumberGivesNoText) {
  TestRig rig;
  Read read = ReadFrom(rig.program, MessageFile(std::string("HELLO") + E3, "ABC   "));
  EXPECT_EQ(read.result, 0);
}

TEST(ReadMessageTest, ReadsEveryBlockTheCountNamesAndNoMoreThanTheFileHas) {
  TestRig rig;
  // One line filling each of 200 blocks: all of them are read; a count
  // larger than the file reads what the file holds.
  std::string text;
  for (int block = 0; block < 200; ++block) {
    std::string line = "B" + std::to_string(block) + ".";
    line.resize(127, '.');
    text += line + E3;
  }
  for (const char* field : {"201   ", "999999"}) {
    Read read = ReadFrom(rig.program, MessageFile(text, field));
    ASSERT_EQ(read.result, 200) << field;
    EXPECT_EQ(read.lines.back().substr(0, 5), "B199.") << field;
    EXPECT_EQ(read.lines.back().size(), 127u) << field;
  }
  Read fewer = ReadFrom(rig.program, MessageFile(text, "101   "));
  ASSERT_EQ(fewer.result, 100);
  EXPECT_EQ(fewer.lines.back().substr(0, 5), "B99..");
}

TEST(ReadMessageTest, MessageHasNoLineCap) {
  TestRig rig;
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "L" + std::to_string(i) + E3;
  Read read = ReadFrom(rig.program, MessageFile(text, BlockField(static_cast<long>(text.size() / 128) + 2)));
  ASSERT_EQ(read.result, 20000);
  EXPECT_EQ(read.lines.front(), "L0");
  EXPECT_EQ(read.lines.back(), "L19999");
}

TEST(ReadMessageTest, ExpandsMacrosOnlyWithTwoAtSigns) {
  TestRig rig;
  rig.program.UserInfoTable[0] = "JOHN DOE";
  std::string text = std::string("Hi @USER@!") + E3 + "mail me @ home" + E3;
  Read read = ReadFrom(rig.program, MessageFile(text, BlockField(2)));
  EXPECT_EQ(read.lines, (std::vector<std::string>{"Hi JOHN DOE!", "mail me @ home"}));
}

TEST(ReadMessageTest, ExpandedLineIsKeptWhole) {
  TestRig rig;
  rig.program.UserInfoTable[0] = std::string(40, 'U');
  std::string text = std::string(70, '.') + "@USER@" + E3;
  Read read = ReadFrom(rig.program, MessageFile(text, BlockField(2)));
  ASSERT_EQ(read.result, 1);
  EXPECT_EQ(read.lines[0], std::string(70, '.') + std::string(40, 'U'));
}

TEST(ReadMessageTest, SetsNamesAndConferenceOfTheMessage) {
  TestRig rig;
  rig.program.ConferenceLimit = 300;
  qwkgen::Message message;
  message.to = "JOHN DOE";
  message.from = "ALICE";
  std::string file = MessageFile(std::string("x") + E3, BlockField(2), message);
  file[128 + 123] = 5;
  file[128 + 124] = ' ';  // a door's blank high byte counts as 0
  Read read = ReadFrom(rig.program, file);
  EXPECT_EQ(rig.program.CurrentTo, "JOHN DOE");
  EXPECT_EQ(rig.program.CurrentFrom, "ALICE");
  EXPECT_EQ(rig.program.MessageConference, 5);
}

TEST(ReadMessageTest, OffsetPastTheEndReadsABlankHeaderAndNoText) {
  TestRig rig;
  TempDir dir;
  WriteFile(dir / "MESSAGES.DAT", MessageFile(std::string("x") + E3, BlockField(2)));
  std::ifstream file(dir / "MESSAGES.DAT", std::ios::binary);
  MessageHeader header;
  header.fill('Z');
  EXPECT_EQ(ReadMessage(rig.program, file, 1 << 20, header, rig.program.ExtendedHeaders), 0);
  EXPECT_EQ(std::string(header.begin(), header.end()), std::string(128, ' '));
  // The stream is still usable for the next message.
  EXPECT_EQ(ReadMessage(rig.program, file, 128, header, rig.program.ExtendedHeaders), 1);
  EXPECT_EQ(rig.program.CurrentMessage.lines[0], "x");
}

TEST(ReadMessageTest, TruncatedTextReadsAsBlanks) {
  TestRig rig;
  std::string file = MessageFile(std::string("one") + E3 + "two" + E3, BlockField(5));
  Read read = ReadFrom(rig.program, file);
  EXPECT_EQ(read.lines, (std::vector<std::string>{"one", "two"}));
}

TEST(ReadMessageTest, FailedSeekReportsAndKeepsTheHeader) {
  TestRig rig;
  std::istringstream file(MessageFile("x", BlockField(2)));
  MessageHeader header;
  header.fill('Z');
  rig.program.MessageLineCount = 7;
  rig.program.console.GotoXY(1, 1);
  EXPECT_EQ(ReadMessage(rig.program, file, -1, header, rig.program.ExtendedHeaders), -1);  // no such position
  EXPECT_EQ(header[0], 'Z');
  EXPECT_EQ(rig.program.MessageLineCount, 7);
  EXPECT_EQ(rig.program.console.RowText(1).substr(0, 11), "Seek failed");
}

TEST(IsBlankLineTest, OnlyEmptyAndAllBlankTextsAreBlank) {
  EXPECT_TRUE(IsBlankLine(""));
  EXPECT_TRUE(IsBlankLine("    "));
  EXPECT_FALSE(IsBlankLine("  x "));
  EXPECT_FALSE(IsBlankLine("\t"));
}

}  // namespace

namespace {

// Every message beyond the first 64 KB of a packet opens with its own text:
// the door's block numbers there need more than 16 bits, and so do the
// converted offsets.
TEST(ReadMessageTest, MessagesPastSixtyFourKilobytesOpenWithTheirOwnText) {
  ReadingWorkDir work;
  qwkgen::PacketSpec contents = qwkgen::SimplePacket(2, 700);  // 2 x 700 x 256 bytes
  work.OpenPacket(contents);
  std::ifstream file(work.Path("MESSAGES.DAT"), std::ios::binary);
  for (int conference : {0, 1}) {
    const int count = work.program().ConferenceTable[conference].message_count;
    ASSERT_EQ(count, 700);
    std::vector<std::uint32_t> offsets;
    ASSERT_TRUE(LoadIndexOffsets(work.program(), IndexFileName(work.program(), conference), count, offsets));
    ASSERT_GT(offsets.back(), 65536u * 2);
    for (int i = 0; i < count; ++i) {
      MessageHeader header;
      ASSERT_EQ(ReadMessage(work.program(), file, offsets[i], header, work.program().ExtendedHeaders), 2) << i;
      ASSERT_EQ(work.program().CurrentMessage.lines[0],
                "Message " + std::to_string(i + 1) + " of conference " + std::to_string(conference) + ".")
          << "conference " << conference << ", message " << i;
      ASSERT_EQ(work.program().MessageConference, conference);
    }
  }
}

// The two conference bytes name every number a board uses: the high byte
// counts whole for a listed conference, also when its bit 5 is set.
TEST(ReadMessageTest, ConferenceBytesOfTodaysNumbers) {
  TestRig rig;
  Program& program = rig.program;
  AllocateConferenceTable(program);
  for (int listed : {0, 4001, 8197, 65535}) program.ConferenceTable[listed].listed = true;
  program.ConferenceLimit = 65535 + 3;
  struct Case {
    std::uint8_t low, high;
    int conference;
  } cases[] = {
      {0xA1, 0x0F, 4001},
      {0x05, 0x20, 8197},  // 8197 is listed: its high byte is 20h itself
      {0x06, 0x20, 6},     // 8198 is not: the blank high byte of conference 6
      {0xFF, 0xFF, 65535},
      {0x00, 0x20, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConferenceOfHeader(program, c.low, c.high), c.conference) << c.conference;
  }
}

// Long values come from QWKE kludge lines at the top of the text (which
// are not shown as text) or from HEADERS.DAT when the header's own fields
// begin them; vote messages read like any other.
TEST(ReadMessageTest, ExtendedValuesFromKludgesAndHeadersDat) {
  TestRig rig;
  Program& program = rig.program;
  AllocateConferenceTable(program);
  qwkgen::Message message;
  message.status = 'V';
  message.subject = "A subject longer than twe";
  std::string text = std::string("Subject: A subject longer than twenty-five\xE3\xE3") + "Vote text" + E3;
  std::string file = MessageFile(text, BlockField(2), message);
  Read read = ReadFrom(program, file);
  EXPECT_EQ(read.lines, (std::vector<std::string>{"Vote text"}));
  EXPECT_EQ(program.CurrentExtended.subject, "A subject longer than twenty-five");

  program.ExtendedHeaders = ParseHeadersDat("[80]\nSubject: A subject longer than twenty-six\nUtf8: true\n");
  file = MessageFile("K\xC3\xB6ln\n", BlockField(2), message);
  read = ReadFrom(program, file);
  EXPECT_EQ(program.CurrentExtended.subject, "A subject longer than twenty-six");
  EXPECT_EQ(read.lines, (std::vector<std::string>{"K\u00F6ln"}));

  // A section that does not fit the header at its offset is not used.
  program.ExtendedHeaders = ParseHeadersDat("[80]\nSubject: Something else entirely, and long\n");
  read = ReadFrom(program, file);
  EXPECT_EQ(program.CurrentExtended.subject, "");
}

}  // namespace
