#include "packet/voting.h"

#include <algorithm>
#include <cstdlib>

namespace {

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
  return upper;
}

std::string ShownValue(std::string_view value) {
  std::string shown(value.substr(0, kMaxVotingValue));
  std::replace_if(
      shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; }, '?');
  return shown;
}

bool IsTrue(std::string_view value) {
  const std::string upper = UpperCase(value);
  return upper == "TRUE" || upper == "YES" || upper == "1";
}

// "[1a80]": the offset of the record's header; nothing for another heading.
bool OffsetHeading(std::string_view line, std::uint32_t& offset) {
  if (line.size() < 3 || line.size() > 10 || line.front() != '[' || line.back() != ']') return false;
  const std::string_view digits = line.substr(1, line.size() - 2);
  if (digits.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) return false;
  offset = static_cast<std::uint32_t>(std::strtoul(std::string(digits).c_str(), nullptr, 16));
  return true;
}

VotingRecord::Kind KindHeading(std::string_view line) {
  const std::string upper = UpperCase(line);
  if (upper.rfind("[VOTE:", 0) == 0) return VotingRecord::Kind::kVote;
  if (upper.rfind("[POLL:", 0) == 0) return VotingRecord::Kind::kPoll;
  if (upper.rfind("[CLOSE:", 0) == 0) return VotingRecord::Kind::kClose;
  return VotingRecord::Kind::kUnknown;
}

void TakeValue(VotingRecord& record, const std::string& key, std::string_view value) {
  if (key == "UPVOTE") {
    record.up = IsTrue(value);
  } else if (key == "DOWNVOTE") {
    record.down = IsTrue(value);
  } else if (key == "VOTES") {
    record.answers_chosen = static_cast<std::uint16_t>(std::strtoul(std::string(value.substr(0, 12)).c_str(), nullptr, 0));
  } else if (key.rfind("POLLANSWER", 0) == 0) {
    if (record.answers.size() < kMaxPollAnswers) record.answers.push_back(ShownValue(value));
  } else if (key == "SUBJECT") {
    record.subject = ShownValue(value);
  }
}

std::string ChosenAnswers(std::uint16_t chosen) {
  std::string text;
  for (int bit = 0; bit < 16; ++bit) {
    if ((chosen & (1u << bit)) == 0) continue;
    text += (text.empty() ? "" : ", ") + std::to_string(bit + 1);
  }
  return text;
}

}  // namespace

std::map<std::uint32_t, VotingRecord> ParseVotingDat(std::string_view bytes) {
  std::map<std::uint32_t, VotingRecord> records;
  VotingRecord* current = nullptr;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view line = Trimmed(bytes.substr(at, end - at));
    at = end + 1;
    std::uint32_t offset = 0;
    if (OffsetHeading(line, offset)) {
      current = &(records[offset] = VotingRecord{});
      continue;
    }
    if (current == nullptr) continue;
    if (!line.empty() && line.front() == '[') {
      current->kind = KindHeading(line);
      continue;
    }
    const std::size_t separator = line.find_first_of(":=");
    if (separator == std::string_view::npos) continue;
    TakeValue(*current, UpperCase(Trimmed(line.substr(0, separator))), Trimmed(line.substr(separator + 1)));
  }
  return records;
}

std::vector<std::string> VotingSummary(const VotingRecord* record) {
  if (record == nullptr || record->kind == VotingRecord::Kind::kUnknown) {
    return {"A vote or poll record; the packet does not say what it holds."};
  }
  const std::string about = record->subject.empty() ? "" : " on \"" + record->subject + "\"";
  switch (record->kind) {
    case VotingRecord::Kind::kVote:
      if (record->answers_chosen != 0) return {"Vote for answer " + ChosenAnswers(record->answers_chosen) + about};
      if (record->down) return {"Vote: down" + about};
      if (record->up) return {"Vote: up" + about};
      return {"Vote" + about};
    case VotingRecord::Kind::kClose:
      return {"Poll closed" + about};
    default: {
      std::vector<std::string> lines = {"Poll: " + record->subject};
      for (std::size_t i = 0; i < record->answers.size(); ++i) {
        lines.push_back("  " + std::to_string(i + 1) + ". " + record->answers[i]);
      }
      return lines;
    }
  }
}
