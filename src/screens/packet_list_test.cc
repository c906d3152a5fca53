/*
 * Tests for the DOS date and time texts, for `FindPackets` and for `ChoosePacket`. Each fixture
 * makes a temporary directory the packet directory. The finding tests write files there and check
 * which are listed, their order, the 64-entry cap and the kilobyte sizes. The choosing tests fill
 * `PacketList` directly or from disk, queue a key on the test terminal, and then check the
 * returned index and the drawn columns, clipping and status line.
 */
#include "screens/packet_list.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <ctime>
#include <string>
#include <vector>

#include "testing/screen_asserts.h"
#include "testing/test_support.h"
#include "ui/keys.h"

namespace {

// Seconds are stored halved in the low five bits, and `DosTimeText` drops them: 13:45:58 gives
// (13<<11)|(45<<5)|29 and shows "13:45".
std::uint16_t TimeWord(int hours, int minutes, int seconds) {
  return static_cast<std::uint16_t>((hours << 11) | (minutes << 5) | (seconds / 2));
}
// The year is stored as an offset from 1980 in bits 9 and up, the month in bits 5–8 and the day in
// the low five bits; 1994 gives 14, which `DosDateText` prints as (80+14)%100 = "94".
std::uint16_t DateWord(int year, int month, int day) {
  return static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

// Sets a file's modification time.
void SetModificationTime(const std::string& path, std::time_t when) {
  // Both the access time and the modification time are set to `when`; the packet list takes its
  // date and time from the file's entry.
  const utimbuf times{when, when};
  ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
}

TEST(DosTexts, TimeWordGivesHoursAndMinutes) {
  EXPECT_EQ(DosTimeText(TimeWord(0, 0, 0)), "00:00");
  EXPECT_EQ(DosTimeText(TimeWord(13, 45, 58)), "13:45");
  EXPECT_EQ(DosTimeText(TimeWord(23, 59, 2)), "23:59");
}

TEST(DosTexts, DateWordGivesMonthDayAndEightyPlusTheYear) {
  EXPECT_EQ(DosDateText(DateWord(1992, 6, 15)), "06-15-92");
  EXPECT_EQ(DosDateText(DateWord(1994, 12, 31)), "12-31-94");
  // The year shows in two digits past 1999 too ("100" would be a third).
  EXPECT_EQ(DosDateText(DateWord(2000, 1, 2)), "01-02-00");
  // 2026 gives a year field of 46, so 80+46 = 126, and the %100 leaves "26".
  EXPECT_EQ(DosDateText(DateWord(2026, 12, 13)), "12-13-26");
}

class PacketListTest : public ::testing::Test {
 protected:
  PacketListTest() { program().config.PacketDir = packets.dir(); }
  Program& program() { return rig.program; }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const PacketEntry& entry : program().PacketList) names.push_back(entry.name);
    return names;
  }

  TempDir packets;
  TestRig rig;
};

// Sizes are whole kilobytes rounded down: 1023 bytes shows 0K and 2048 shows 2K. "mid.qwk" is
// found despite its lowercase name, and the byte-wise sort puts it after "ZETA".
TEST_F(PacketListTest, FindsQwkFilesSortedByName) {
  WriteFile(packets / "ZETA.QWK", "P");
  WriteFile(packets / "ALPHA.QWK", std::string(1023, 'P'));
  WriteFile(packets / "mid.qwk", std::string(2048, 'P'));
  WriteFile(packets / "NOTES.TXT", "not a packet");
  WriteFile(packets / "BOARD.REP", "not a packet");
  EXPECT_EQ(FindPackets(program()), 3);
  EXPECT_EQ(Names(), (std::vector<std::string>{"ALPHA", "ZETA", "mid"}));
  EXPECT_EQ(program().PacketList[0].size, 0);
  EXPECT_EQ(program().PacketList[2].size, 2);
  EXPECT_EQ(program().PacketList[2].file_name, "mid.qwk");
  EXPECT_NE(program().console.RowText(25).find("Locating mail packets"), std::string::npos);
}

TEST_F(PacketListTest, ListOrderIsByteWise) {
  for (const char* name : {"ZETA", "ALPHA", "MID"}) WriteFile(packets / (std::string(name) + ".QWK"), "P");
  FindPackets(program());
  EXPECT_EQ(Names(), (std::vector<std::string>{"ALPHA", "MID", "ZETA"}));
}

TEST_F(PacketListTest, KeepsTheFirstSixtyFourByName) {
  // The files are written from P170 down to P101, so the result depends on the sort and not on
  // creation order: after sorting, the cut keeps P101 through P164.
  for (int i = 70; i > 0; --i) WriteFile(packets / ("P" + std::to_string(100 + i) + ".QWK"), "P");
  EXPECT_EQ(FindPackets(program()), 64);
  EXPECT_EQ(program().PacketList.front().name, "P101");
  EXPECT_EQ(program().PacketList.back().name, "P164");
}

TEST_F(PacketListTest, NoPacketsGivesZero) { EXPECT_EQ(FindPackets(program()), 0); }

class ChoosePacketTest : public PacketListTest {
 protected:
  void Fill(int count) {
    for (int i = 0; i < count; ++i) {
      PacketEntry entry;
      entry.name = "PACK" + std::to_string(i + 1);
      entry.date = DateWord(1994, 6, 15);
      entry.time = TimeWord(9, 5, 0);
      // Sizes of 0, 10, 20… make each entry's "%3dK" field recognisable on screen.
      entry.size = static_cast<std::uint16_t>(i * 10);
      program().PacketList.push_back(entry);
    }
  }
  const Console& Screen() { return rig.terminal.Screen(); }
};

// With this rig, 13 rows fit per column, so PACK13 ends at row 24 and PACK14 starts the second
// column at 1 + 29 = 30.
TEST_F(ChoosePacketTest, DrawsThreeColumnsAndReturnsTheChoice) {
  Fill(14);
  rig.terminal.Key('\r');
  EXPECT_EQ(ChoosePacket(program(), 14, 2), 2);
  EXPECT_EQ(TextAt(Screen(), 1, 12, 28), "PACK1    06-15-94 09:05   0K");
  EXPECT_EQ(TextAt(Screen(), 1, 13, 28), "PACK2    06-15-94 09:05  10K");
  EXPECT_EQ(TextAt(Screen(), 1, 24, 28), "PACK13   06-15-94 09:05 120K");
  EXPECT_EQ(TextAt(Screen(), 30, 12, 28), "PACK14   06-15-94 09:05 130K");
  EXPECT_EQ(TextAt(Screen(), 36, 11, 12), "Mail Packets");
  EXPECT_TRUE(AllAttributes(Screen(), 36, 11, 12, 0x1E));
  EXPECT_EQ(Cp437Of(Screen().GetCell(34, 11)), 17);
  EXPECT_EQ(Cp437Of(Screen().GetCell(49, 11)), 16);
  EXPECT_EQ(Screen().GetCellColour(34, 11), 0x19);
  EXPECT_NE(Screen().RowText(25).find("Use cursor keys to move highlight bar, Enter to open a packet, Esc to quit"),
            std::string::npos);
}

// `RefreshPacketEntries` only replaces entries already listed. BOARD picks up its 5K size and its
// 17:30 time (noon plus 5½ hours), while LATE.QWK never appears, leaving row 14 blank.
TEST_F(ChoosePacketTest, ThePacketLeftShowsItsNewDateAndSize) {
  WriteFile(packets / "BOARD.QWK", "P");
  WriteFile(packets / "OTHER.QWK", "P");
  SetModificationTime(packets / "BOARD.QWK", TestDayNoon());
  ASSERT_EQ(FindPackets(program()), 2);
  // Leaving the packet wrote the place kept back into it.
  WriteFile(packets / "BOARD.QWK", std::string(5 * 1024, 'P'));
  SetModificationTime(packets / "BOARD.QWK", TestDayNoon() + 5 * 3600 + 30 * 60);
  WriteFile(packets / "LATE.QWK", "P");  // not in the list made at the start
  rig.terminal.Key('\r');
  EXPECT_EQ(ChoosePacket(program(), 2, 0), 0);
  EXPECT_EQ(TextAt(Screen(), 1, 12, 28), "BOARD    06-15-94 17:30   5K");
  EXPECT_EQ(TextAt(Screen(), 1, 13, 5), "OTHER");
  EXPECT_EQ(TextAt(Screen(), 1, 14, 28), std::string(28, ' '));
}

TEST_F(ChoosePacketTest, EscReturnsMinusOne) {
  Fill(3);
  rig.terminal.Key(27);
  EXPECT_EQ(ChoosePacket(program(), 3, 0), -1);
}

// Entry 27 opens the third column at 2*29+1 = 59. With 28 characters from there, the text would
// pass column 80, so only 22 characters are drawn.
TEST_F(ChoosePacketTest, TheThirdColumnIsCutAtTheScreenEdge) {
  Fill(30);
  rig.terminal.Key('\r');
  ChoosePacket(program(), 30, 0);
  EXPECT_EQ(TextAt(Screen(), 59, 12, 22), "PACK27   06-15-94 09:0");
  EXPECT_EQ(TextAt(Screen(), 1, 13, 5), "PACK2");  // the next row is not overwritten
}

TEST_F(ChoosePacketTest, UseWorkAsIsTakesTheFirstPacketWithoutDrawing) {
  Fill(3);
  program().UseWorkAsIs = 1;
  // `UseWorkAsIs` returns index 0 before anything is refreshed or drawn, so nothing is presented.
  EXPECT_EQ(ChoosePacket(program(), 3, 2), 0);
  EXPECT_EQ(rig.terminal.presents, 0);
  EXPECT_EQ(program().console.RowText(12).find("PACK"), std::string::npos);
}

}  // namespace
