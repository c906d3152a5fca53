/*
 * Checks the MBF conversions against known byte patterns in both directions, the zero exponent, a
 * round trip over many block numbers, and decoding the largest exponent.
 */
#include "packet/mbf.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

// Bytes in file order, with the exponent last, and the value they stand for.
struct MbfCase {
  std::array<std::uint8_t, 4> bytes;
  double value;
};

class MbfKnownValues : public ::testing::TestWithParam<MbfCase> {};

TEST_P(MbfKnownValues, DecodesAndEncodes) {
  const MbfCase& c = GetParam();
  EXPECT_DOUBLE_EQ(MbfToDouble(c.bytes.data()), c.value);
  EXPECT_EQ(DoubleToMbf(c.value), c.bytes);
}

// For example, 3.0 is exponent 0x82 (130) and mantissa 0x400000 (2^22), giving (1 + 1/2) *
// 2^(130-129) = 3; 0.5 is exponent 0x80, and -2.0 only sets bit 7 of byte 2.
INSTANTIATE_TEST_SUITE_P(DoorBlockNumbers, MbfKnownValues,
                         ::testing::Values(MbfCase{{0x00, 0x00, 0x00, 0x00}, 0.0},
                                           MbfCase{{0x00, 0x00, 0x00, 0x81}, 1.0},
                                           MbfCase{{0x00, 0x00, 0x00, 0x82}, 2.0},
                                           MbfCase{{0x00, 0x00, 0x40, 0x82}, 3.0},
                                           MbfCase{{0x00, 0x00, 0x00, 0x83}, 4.0},
                                           MbfCase{{0x00, 0x00, 0x20, 0x88}, 160.0},
                                           MbfCase{{0x00, 0x00, 0x80, 0x82}, -2.0},
                                           MbfCase{{0x00, 0x00, 0x00, 0x80}, 0.5}));

// The mantissa bytes are ignored once the exponent byte is zero.
TEST(Mbf, ZeroExponentIsZeroWhateverTheMantissa) {
  const std::uint8_t bytes[4] = {0x12, 0x34, 0x56, 0x00};
  EXPECT_EQ(MbfToDouble(bytes), 0.0);
}

// Every block tested is below 2^23, so each fits MBF's mantissa exactly and must come back
// unchanged.
TEST(Mbf, EveryBlockNumberOfAPacketSurvivesTheRoundTrip) {
  for (long block = 1; block <= 200000; block += 37) {
    const auto bytes = DoubleToMbf(static_cast<double>(block));
    ASSERT_EQ(MbfToDouble(bytes.data()), static_cast<double>(block)) << block;
  }
}

// Exponent 255 with a full mantissa is about 2^126 * 2, which is around 1.7e38 and still well
// within a double's range.
TEST(Mbf, LargestExponentDecodesWithoutOverflow) {
  const std::uint8_t bytes[4] = {0xFF, 0xFF, 0x7F, 0xFF};
  EXPECT_GT(MbfToDouble(bytes), 1e37);
}

}  // namespace
