// Votes and polls as today's boards send them. A ballot, a poll or the
// closing of a poll travels as a message header with status "V" and no
// text; what it says stands in "VOTING.DAT", in a section keyed like
// HEADERS.DAT by the hexadecimal offset of the header in MESSAGES.DAT,
// followed by a section heading that names the kind ("[vote:<id>]",
// "[poll:<id>]", "[close:<id>]") and "Key = value" or "Key: value" lines
// ("UpVote", "DownVote", "Votes" (a bit per answer), "PollAnswer<n>",
// "Subject"). A plain reader of outside input, from bytes to values: the
// index scan loads the file, the reader shows a record's summary in place
// of its empty text; a fuzz target calls it directly.
//
// What it makes of damaged input: lines outside a section and unknown keys
// are ignored, a value is cut to kMaxVotingValue characters with its
// control characters turned into "?", at most kMaxPollAnswers answers are
// kept, and a section heading met again adds to the record it began.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kMaxVotingValue = 255;
inline constexpr std::size_t kMaxPollAnswers = 16;
inline constexpr char kVoteStatus = 'V';

struct VotingRecord {
  enum class Kind { kUnknown, kVote, kPoll, kClose };
  Kind kind = Kind::kUnknown;
  bool up = false;
  bool down = false;
  std::uint16_t answers_chosen = 0;  // bit n: answer n + 1
  std::vector<std::string> answers;  // a poll's answers, in order
  std::string subject;
  bool operator==(const VotingRecord&) const = default;
};

// VOTING.DAT by header offset.
std::map<std::uint32_t, VotingRecord> ParseVotingDat(std::string_view bytes);

// What the reader shows for a vote record: one line for a ballot or the
// closing of a poll, the question and its numbered answers for a poll, a
// line saying so for a record the file does not describe (null).
std::vector<std::string> VotingSummary(const VotingRecord* record);
