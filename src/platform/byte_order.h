// Numbers as the PC stores them in files: low byte first. Reads and writes
// of 16-, 32- and 64-bit fields at a byte position (of char, unsigned char
// or std::uint8_t memory) and appends to a byte string, for every file
// format of the program: indexes, pointer and bookmark files, the
// configuration record, thread and tree files, ZIP archives. The caller
// sees that the bytes are there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

template <typename Byte>
concept OneByte = sizeof(Byte) == 1;

namespace byte_order_detail {

template <OneByte Byte>
constexpr std::uint64_t Read(const Byte* at, int width) {
  std::uint64_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(at[i]);
  return value;
}

template <OneByte Byte>
constexpr void Write(Byte* at, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) at[i] = static_cast<Byte>(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace byte_order_detail

template <OneByte Byte>
constexpr std::uint16_t LittleEndian16(const Byte* at) {
  return static_cast<std::uint16_t>(byte_order_detail::Read(at, 2));
}
template <OneByte Byte>
constexpr std::uint32_t LittleEndian32(const Byte* at) {
  return static_cast<std::uint32_t>(byte_order_detail::Read(at, 4));
}
template <OneByte Byte>
constexpr std::uint64_t LittleEndian64(const Byte* at) {
  return byte_order_detail::Read(at, 8);
}

template <OneByte Byte>
constexpr void PutLittleEndian16(Byte* at, std::uint16_t value) {
  byte_order_detail::Write(at, value, 2);
}
template <OneByte Byte>
constexpr void PutLittleEndian32(Byte* at, std::uint32_t value) {
  byte_order_detail::Write(at, value, 4);
}

inline void AppendLittleEndian16(std::string& out, std::uint16_t value) {
  const std::size_t at = out.size();
  out.resize(at + 2);
  PutLittleEndian16(out.data() + at, value);
}
inline void AppendLittleEndian32(std::string& out, std::uint32_t value) {
  const std::size_t at = out.size();
  out.resize(at + 4);
  PutLittleEndian32(out.data() + at, value);
}
