#include "packet/mbf.h"

#include <bit>
#include <cmath>

namespace {
constexpr int kExponentBias = 129;  // value = (1 + m / 2^23) * 2^(e - 129)
constexpr double kMantissaScale = 8388608.0;  // 2^23
constexpr int kDoubleExponentBias = 1023;
constexpr int kDoubleMantissaBits = 52;
constexpr int kMbfMantissaBits = 23;
}  // namespace

double MbfToDouble(const std::uint8_t bytes[4]) {
  const int exponent = bytes[3];
  if (exponent == 0) return 0.0;
  const std::uint32_t mantissa = (static_cast<std::uint32_t>(bytes[2] & 0x7F) << 16) |
                                 (static_cast<std::uint32_t>(bytes[1]) << 8) | bytes[0];
  // Every MBF value is a double exactly: the same mantissa below the same
  // implied 1, the exponent moved to the double's bias.
  const std::uint64_t sign = (bytes[2] & 0x80) ? std::uint64_t{1} << 63 : 0;
  const auto double_exponent = static_cast<std::uint64_t>(exponent - kExponentBias + kDoubleExponentBias);
  return std::bit_cast<double>(sign | (double_exponent << kDoubleMantissaBits) |
                               (static_cast<std::uint64_t>(mantissa) << (kDoubleMantissaBits - kMbfMantissaBits)));
}

std::array<std::uint8_t, 4> DoubleToMbf(double value) {
  std::array<std::uint8_t, 4> bytes{0, 0, 0, 0};
  if (value == 0.0 || !std::isfinite(value)) return bytes;
  // Taken from the double's own fields: its 52-bit mantissa rounded (half
  // up) to the 23 bits MBF keeps, its exponent moved to MBF's bias. A
  // subnormal double is far below the smallest MBF value and gives zero.
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  constexpr int kDroppedBits = kDoubleMantissaBits - kMbfMantissaBits;
  const std::uint64_t double_mantissa = bits & ((std::uint64_t{1} << kDoubleMantissaBits) - 1);
  long mantissa = static_cast<long>((double_mantissa + (std::uint64_t{1} << (kDroppedBits - 1))) >> kDroppedBits);
  const int exponent_field = static_cast<int>((bits >> kDoubleMantissaBits) & 0x7FF);
  if (exponent_field == 0) return bytes;
  int exponent = exponent_field - kDoubleExponentBias + kExponentBias;
  if (mantissa >= static_cast<long>(kMantissaScale)) {  // rounding carried into the next power
    mantissa = 0;
    ++exponent;
  }
  if (exponent < 1) return bytes;  // too small for the format: zero
  if (exponent > 255) {            // too large: the largest magnitude
    exponent = 255;
    mantissa = static_cast<long>(kMantissaScale) - 1;
  }
  bytes[0] = static_cast<std::uint8_t>(mantissa & 0xFF);
  bytes[1] = static_cast<std::uint8_t>((mantissa >> 8) & 0xFF);
  bytes[2] = static_cast<std::uint8_t>(((mantissa >> 16) & 0x7F) | (negative ? 0x80 : 0));
  bytes[3] = static_cast<std::uint8_t>(exponent);
  return bytes;
}
