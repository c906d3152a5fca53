// Microsoft Binary Format single precision, in which the doors' index files
// hold block numbers: byte 3 is the exponent (bias 128, 0 means zero), bit
// 7 of byte 2 the sign, and the rest the mantissa below an implied 1.
// The index conversion reads them; the packet generator writes them.
#pragma once

#include <array>
#include <cstdint>

double MbfToDouble(const std::uint8_t bytes[4]);
// The nearest MBF encoding of a value (used to write door-form indexes).
std::array<std::uint8_t, 4> DoubleToMbf(double value);
