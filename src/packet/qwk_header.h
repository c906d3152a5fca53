// The 128-byte QWK message header shared by the message file and the reply
// file: field offsets and the small decoders the readers need. Used by
// every reader of the message and reply files and by their writers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct ConferenceTables;

inline constexpr int kBlockSize = 128;

namespace qwk {
inline constexpr int kStatus = 0;
inline constexpr int kNumber = 1;       // 7
inline constexpr int kDate = 8;         // 8
inline constexpr int kTime = 16;        // 5
inline constexpr int kTo = 21;          // 25
inline constexpr int kFrom = 46;        // 25
inline constexpr int kSubject = 71;     // 25
inline constexpr int kPassword = 96;    // 12
inline constexpr int kReference = 108;  // 8
inline constexpr int kBlocks = 116;     // 6
inline constexpr int kActive = 122;
inline constexpr int kConference = 123;  // 2
inline constexpr int kNameWidth = 25;
inline constexpr std::uint8_t kActiveFlag = 0xE1;
inline constexpr std::uint8_t kKilledFlag = 0xE2;
inline constexpr char kLineEnd = '\xE3';
}  // namespace qwk

// The leading decimal number of a text: blanks before the digits and an
// optional sign allowed, anything after the digits ignored; 0 when there
// are no digits.
long LeadingNumber(std::string_view text);
// The header's block count (header included), read from its 6 characters.
long HeaderBlockCount(const std::uint8_t* header);
// The conference number of a header's two conference bytes: the low byte
// alone unless ConferenceLimit is above 256, else low + (high & 0xDF) * 256,
// except that a listed conference whose high byte has bit 5 set (8192 and
// above) keeps its whole number.
int ConferenceOfHeader(const ConferenceTables& tables, std::uint8_t low, std::uint8_t high);
// A fixed-width header field with its trailing blanks removed.
std::string HeaderField(const std::uint8_t* header, int offset, int width);
