/*
 * Checks ParseVotingDat and VotingSummary on a file laid out as a board writes it and on damaged
 * input, reading records by their hexadecimal header offsets.
 */
#include "packet/voting.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Sections as a board of today writes them: the header's offset, then the
// kind with the message's id, then the values.
const char kVotingDat[] =
    "[80]\n[vote:<1.general@BOARD>]\nUpVote = true\nSubject: Re: Which editor?\n"
    "In-Reply-To: <7.general@BOARD>\nWhenWritten:  20260601123000 0000\nSender: Alice\nConference: 3\n\n"
    "[100]\n[vote:<2.general@BOARD>]\nDownVote = true\nSender: Bob\n\n"
    "[180]\n[vote:<3.general@BOARD>]\nVotes = 0x0005\nSubject: Which editor?\n\n"
    "[200]\n[poll:<7.general@BOARD>]\nUtf8 = false\nMaxVotes = 1\nComment0 = Pick one\n"
    "PollAnswer0 = vi\nPollAnswer1 = emacs\nPollAnswer2 = nano\nSubject: Which editor?\n\n"
    "[280]\n[close:<7.general@BOARD>]\nSubject: Which editor?\n\n";

// Keys the parser does not read, such as Sender, In-Reply-To and WhenWritten, are skipped, and the
// five sections give five records.
TEST(Voting, ReadsBallotsPollsAndClosings) {
  const auto records = ParseVotingDat(kVotingDat);
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records.at(0x80).kind, VotingRecord::Kind::kVote);
  EXPECT_TRUE(records.at(0x80).up);
  EXPECT_TRUE(records.at(0x100).down);
  EXPECT_EQ(records.at(0x180).answers_chosen, 5);
  EXPECT_EQ(records.at(0x200).kind, VotingRecord::Kind::kPoll);
  EXPECT_EQ(records.at(0x200).answers, (std::vector<std::string>{"vi", "emacs", "nano"}));
  EXPECT_EQ(records.at(0x280).kind, VotingRecord::Kind::kClose);
}

// The ballot at 0x100 has no Subject, so its line has no " on" part; 0x0005 at 0x180 marks answers
// 1 and 3.
TEST(Voting, SummariesSayWhatTheRecordHolds) {
  const auto records = ParseVotingDat(kVotingDat);
  struct Case {
    std::uint32_t offset;
    std::vector<std::string> lines;
  } cases[] = {
      {0x80, {"Vote: up on \"Re: Which editor?\""}},
      {0x100, {"Vote: down"}},
      {0x180, {"Vote for answer 1, 3 on \"Which editor?\""}},
      {0x200, {"Poll: Which editor?", "  1. vi", "  2. emacs", "  3. nano"}},
      {0x280, {"Poll closed on \"Which editor?\""}},
  };
  for (const Case& c : cases) EXPECT_EQ(VotingSummary(&records.at(c.offset)), c.lines) << c.offset;
  EXPECT_EQ(VotingSummary(nullptr), (std::vector<std::string>{"A vote or poll record; the packet does not say what it holds."}));
}

// Lines before the first offset heading, "[zz]" included, are ignored, so only sections 1 and 2
// appear; section 2 has no kind heading and stays kUnknown.
TEST(Voting, DamagedInputGivesShortOneLineValues) {
  std::string bytes = "UpVote = true\n[zz]\nSubject: outside any section\n[1]\n[poll:x]\n";
  // Forty answers, each with two control characters, check the cap of kMaxPollAnswers and the "?"
  // that replaces each control character.
  for (int i = 0; i < 40; ++i) bytes += "PollAnswer" + std::to_string(i) + " = answer\x01\x1B" + std::to_string(i) + "\n";
  // A 100000-character Subject must be cut to kMaxVotingValue, and a 20-digit Votes value must not
  // stop the parse.
  bytes += "Subject: " + std::string(100000, 'S') + "\n[2]\nVotes = 99999999999999999999\n[1]\nUpVote = yes\n";
  const auto records = ParseVotingDat(bytes);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records.at(2).kind, VotingRecord::Kind::kUnknown);
  const VotingRecord& poll = records.at(1);
  EXPECT_TRUE(poll.up);  // its heading met again adds to the record
  ASSERT_EQ(poll.answers.size(), kMaxPollAnswers);
  EXPECT_EQ(poll.answers[0], "answer??0");
  EXPECT_EQ(poll.subject.size(), kMaxVotingValue);
}

}  // namespace
