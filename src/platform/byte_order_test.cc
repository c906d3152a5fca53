/*
 * Checks each helper against tables of file bytes and the values they hold: reads, appends after
 * existing text and, for 32 bits, writes in place.
 */
#include "platform/byte_order.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Field {
  std::string bytes;  // as the file holds them
  std::uint64_t value;
};

TEST(ByteOrderTest, SixteenBitFieldsReadAndWrittenLowByteFirst) {
  // An explicit length keeps zero bytes that a plain literal would end the string at.
  const Field fields[] = {
      {std::string("\x00\x00", 2), 0}, {std::string("\x34\x12", 2), 0x1234}, {std::string("\xFF\x00", 2), 0x00FF},
      {std::string("\x00\xFF", 2), 0xFF00}, {"\xFE\xFF", 0xFFFE},
  };
  for (const Field& f : fields) {
    EXPECT_EQ(LittleEndian16(f.bytes.data()), f.value) << f.value;
    EXPECT_EQ(LittleEndian16(reinterpret_cast<const std::uint8_t*>(f.bytes.data())), f.value) << f.value;
    // The leading "x" shows that appending adds after the bytes already there.
    std::string out = "x";
    AppendLittleEndian16(out, static_cast<std::uint16_t>(f.value));
    EXPECT_EQ(out, "x" + f.bytes) << f.value;
  }
}

TEST(ByteOrderTest, ThirtyTwoBitFieldsReadAndWrittenLowByteFirst) {
  const Field fields[] = {
      {std::string(4, '\0'), 0},
      {"\x78\x56\x34\x12", 0x12345678},
      {std::string("\x80\x00\x00\x00", 4), 0x80},
      {std::string("\x00\x00\x00\x80", 4), 0x80000000},
      {"\xFF\xFF\xFF\xFF", 0xFFFFFFFF},
  };
  for (const Field& f : fields) {
    EXPECT_EQ(LittleEndian32(f.bytes.data()), f.value) << f.value;
    std::string out;
    AppendLittleEndian32(out, static_cast<std::uint32_t>(f.value));
    EXPECT_EQ(out, f.bytes) << f.value;
    // The 0xAA and 0xBB guards show that the write touches exactly four bytes.
    std::uint8_t in_place[6] = {0xAA, 0, 0, 0, 0, 0xBB};
    PutLittleEndian32(in_place + 1, static_cast<std::uint32_t>(f.value));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(in_place), 6), "\xAA" + f.bytes + "\xBB") << f.value;
  }
}

TEST(ByteOrderTest, SixtyFourBitFieldsAndFieldsInsideARecord) {
  // Nine bytes let reads start at odd offsets: from offset 1, bytes 02 through 99 give
  // 0x9988070605040302.
  const std::string record("\x01\x02\x03\x04\x05\x06\x07\x88\x99", 9);
  EXPECT_EQ(LittleEndian64(record.data()), 0x8807060504030201u);
  EXPECT_EQ(LittleEndian64(record.data() + 1), 0x9988070605040302u);
  EXPECT_EQ(LittleEndian32(record.data() + 5), 0x99880706u);
  EXPECT_EQ(LittleEndian16(record.data() + 7), 0x9988u);
  char pair[3] = {'a', 'b', 'c'};
  // 0xE1E2 at offset 1 becomes E2 then E1, and the 'a' before it stays.
  PutLittleEndian16(pair + 1, 0xE1E2);
  EXPECT_EQ(std::string(pair, 3), "a\xE2\xE1");
}

}  // namespace
