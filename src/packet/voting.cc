/*
 * Turns VOTING.DAT text into one VotingRecord per header offset, and a record into the lines the
 * reader shows. ParseOffsetSections splits the sections and hands each line to a callback, which
 * sets the kind from a bracket heading or passes an uppercased key to TakeValue.
 */
#include "packet/voting.h"

#include <algorithm>
#include <cstdlib>

#include "packet/door_text.h"
#include "platform/dos_files.h"

namespace {

std::string UpperCase(std::string_view text) { return AsciiUpperCase(std::string(text)); }

std::string ShownValue(std::string_view value) { return PrintableValue(value, kMaxVotingValue); }

// Any other text, "false" and "0" among them, reads as false; case is ignored.
bool IsTrue(std::string_view value) {
  const std::string upper = UpperCase(value);
  return upper == "TRUE" || upper == "YES" || upper == "1";
}

// Matched as a prefix of the uppercased line, so whatever follows the colon is ignored; any other
// bracketed line, "[zz]" for one, gives kUnknown.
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
    // Base 0 reads "0x0005" as hexadecimal 5; only the first 12 characters are read, and the cast
    // keeps the low 16 bits of the result.
    record.answers_chosen = static_cast<std::uint16_t>(std::strtoul(std::string(value.substr(0, 12)).c_str(), nullptr, 0));
  } else if (key.rfind("POLLANSWER", 0) == 0) {
    // The number after POLLANSWER is not read: answers are kept in the order met, and any past
    // kMaxPollAnswers are dropped.
    if (record.answers.size() < kMaxPollAnswers) record.answers.push_back(ShownValue(value));
  } else if (key == "SUBJECT") {
    record.subject = ShownValue(value);
  }
}

// Bit n stands for answer n + 1, so 0x0005 (bits 0 and 2 set) gives "1, 3".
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
  return ParseOffsetSections<VotingRecord>(bytes, [](VotingRecord& record, std::string_view line) {
    if (!line.empty() && line.front() == '[') {
      record.kind = KindHeading(line);
      return true;
    }
    std::string_view key, value;
    if (SplitKeyValue(line, key, value)) TakeValue(record, UpperCase(key), value);
    return true;
  });
}

std::vector<std::string> VotingSummary(const VotingRecord* record) {
  if (record == nullptr || record->kind == VotingRecord::Kind::kUnknown) {
    return {"A vote or poll record; the packet does not say what it holds."};
  }
  const std::string about = record->subject.empty() ? "" : " on \"" + record->subject + "\"";
  switch (record->kind) {
    case VotingRecord::Kind::kVote:
      // A chosen answer wins over down, and down wins over up, when a record sets more than one.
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
