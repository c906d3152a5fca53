#include "packet/qwk_header.h"

#include <limits>
#include <utility>

#include "packet/packet_session.h"
#include "packet/conference_table.h"
#include "platform/trimming.h"

long LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  long value = 0;
  constexpr long kCeiling = std::numeric_limits<long>::max() / 10 - 9;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Saturate instead of overflowing on an absurdly long run of digits.
    if (value < kCeiling) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

long HeaderBlockCount(const std::uint8_t* header) {
  return LeadingNumber(std::string_view(reinterpret_cast<const char*>(header) + qwk::kBlocks, 6));
}

int ConferenceOfHeader(const ConferenceTables& tables, std::uint8_t low, std::uint8_t high) {
  if (tables.ConferenceLimit <= 256) return low;
  // A door that numbers below 256 may leave the high byte blank (20h); the
  // mask makes that 0. Numbers of 8192 and above carry bit 5 themselves,
  // so the whole number counts whenever the packet lists it.
  const int whole = low + high * 256;
  if (whole != low + (high & 0xDF) * 256 && IsListedConference(tables, whole)) return whole;
  return low + (high & 0xDF) * 256;
}

std::string HeaderField(const std::uint8_t* header, int offset, int width) {
  std::string field(reinterpret_cast<const char*>(header) + offset, static_cast<std::size_t>(width));
  // The fields are blank-filled; a writer that pads with zeros ends the text there.
  const std::size_t nul = field.find('\0');
  if (nul != std::string::npos) field.resize(nul);
  return TrimmedRight(std::move(field));
}
