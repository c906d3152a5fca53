// Fuzz target: VOTING.DAT. Whatever the bytes, the values stay within
// their limits, hold no control characters, and every summary is a few
// short lines.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "packet/voting.h"

namespace {

void CheckValue(std::string_view value) {
  if (value.size() > kMaxVotingValue) __builtin_trap();
  for (char c : value) {
    if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto records = ParseVotingDat(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const auto& [offset, record] : records) {
    CheckValue(record.subject);
    if (record.answers.size() > kMaxPollAnswers) __builtin_trap();
    for (const std::string& answer : record.answers) CheckValue(answer);
    const std::vector<std::string> summary = VotingSummary(&record);
    if (summary.empty() || summary.size() > kMaxPollAnswers + 1) __builtin_trap();
    for (const std::string& line : summary) {
      if (line.size() > 2 * kMaxVotingValue) __builtin_trap();
    }
  }
  return 0;
}
