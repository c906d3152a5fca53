#include "packet/mbf.h"

#include <cmath>

namespace {
constexpr int kExponentBias = 129;  // value = (1 + m / 2^23) * 2^(e - 129)
constexpr double kMantissaScale = 8388608.0;  // 2^23
}  // namespace

double MbfToDouble(const std::uint8_t bytes[4]) {
  const int exponent = bytes[3];
  if (exponent == 0) return 0.0;
  const std::uint32_t mantissa = (static_cast<std::uint32_t>(bytes[2] & 0x7F) << 16) |
                                 (static_cast<std::uint32_t>(bytes[1]) << 8) | bytes[0];
  const double magnitude = std::ldexp(1.0 + mantissa / kMantissaScale, exponent - kExponentBias);
  return (bytes[2] & 0x80) ? -magnitude : magnitude;
}

std::array<std::uint8_t, 4> DoubleToMbf(double value) {
  std::array<std::uint8_t, 4> bytes{0, 0, 0, 0};
  if (value == 0.0 || !std::isfinite(value)) return bytes;
  const bool negative = value < 0;
  int power = 0;
  // |value| = fraction * 2^power with fraction in [0.5, 1), that is
  // (1 + m / 2^23) * 2^(power - 1).
  const double fraction = std::frexp(std::fabs(value), &power);
  long mantissa = std::lround((fraction * 2.0 - 1.0) * kMantissaScale);
  int exponent = power - 1 + kExponentBias;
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
