// Whole runs, in-process, on packets as the boards that run today send
// them: conferences numbered sparsely up to the thousands with long names,
// no PERSONAL.NDX, a conference of 10,000 messages, index files named with
// four digits in lower case, HEADERS.DAT with a long subject, UTF-8 bodies
// with plain line feeds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/config.h"
#include "qwkgen/packet_writer.h"
#include "setup/default_config.h"
#include "testing/reading_fixture.h"
#include "testing/recording_terminal.h"
#include "testing/screen_asserts.h"
#include "testing/test_support.h"
#include "testing/whole_run.h"
#include "ui/keys.h"

namespace fs = std::filesystem;

namespace {

using Numbers = std::vector<std::string>;

// A scripted terminal that keeps only the message number of every reader
// screen (a long run would not fit whole screens in memory) and the whole
// text of the other screens.
class NumberTerminal : public ScriptedTerminal {
 public:
  std::optional<PcKey> ReadKey() override {
    std::vector<std::string> shown = ReaderNumbersShown({Screen()});
    if (!shown.empty()) {
      if (numbers.empty()) first_header_row = Screen().RowText(1);
      if (numbers.empty() || numbers.back() != shown[0]) numbers.push_back(shown[0]);
    } else {
      texts.push_back(ScreenText());
    }
    return ScriptedTerminal::ReadKey();
  }
  Numbers numbers;
  std::vector<std::string> texts;
  std::string first_header_row;
};

// The runs go with -e, which keeps the work directory to look at.
class TodaysBoardsRunTest : public testing::Test, public WholeRun {
 protected:
  TodaysBoardsRunTest() {
    stored.SoundOn = 0;
    stored.ReadDirection = 3;
    stored.ReadAll = 0;
  }
};

const Console* ScreenWith(const RecordingTerminal& terminal, const std::string& text) {
  for (std::size_t i = 0; i < terminal.texts_at_keys.size(); ++i) {
    if (terminal.texts_at_keys[i].find(text) != std::string::npos) return &terminal.screens_at_keys[i];
  }
  return nullptr;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Conferences 0, 1001, 4001 and 4017 with names of 36 to 45 characters,
// no PERSONAL.NDX: the user's one message is in conference 4001.
TEST_F(TodaysBoardsRunTest, SparseNumbersLongNamesAndPersonalMailWithoutItsIndex) {
  qwkgen::PacketSpec contents = qwkgen::SparsePacket({1001, 4001, 4017}, 2);
  contents.personal_index = false;
  contents.conferences[2].messages[1].to = "test user";
  contents.conferences[2].messages[1].number = 777;
  ASSERT_TRUE(WriteMailPacket(contents, "TODAY"));

  RecordingTerminal terminal;
  terminal.Key(key::kF10).Key(key::kEnter).Key(' ');  // start screen, packet list, count screen
  terminal.Type("+");                                 // Personal: 777, then past its end
  terminal.Key(key::kEnd);                            // the list: to the last entry
  terminal.Key(key::kEsc).Type("E").Key(key::kEsc);   // main menu, exit, end of the run
  ASSERT_EQ(RunWith(terminal, {"-e"}), 0);
  EXPECT_EQ(terminal.PendingKeys(), 0u);

  // The count screen ran through the four conferences, not through 4018.
  const Console* counts = ScreenWith(terminal, " Message Count ");
  ASSERT_NE(counts, nullptr);
  EXPECT_EQ(TextAt(*counts, 6 + 21, 4 + 8, 5), "4017 ");
  EXPECT_EQ(TextAt(*counts, 6 + 21, 4 + 12, 10), "  2 -\xAF   8");
  EXPECT_EQ(TextAt(*counts, 6 + 21, 4 + 14, 3), "  1");

  // Personal found the message to the user; its header names conference
  // 4001 by number and by its whole name, running on into the row below.
  EXPECT_EQ(ReaderNumbersShown(terminal.screens_at_keys), (Numbers{"777"}));
  const Console* header = ScreenWith(terminal, "Number: 777");
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(TextAt(*header, 36, 4, 45), "  Conf: (4001) Conference number 4001 of a   ");
  EXPECT_EQ(TextAt(*header, 44, 5, 15), "board of today ");

  // The list: Personal, Replies and the four conferences, no "-empty-"
  // rows; End reaches the last, whose name the status line shows as far as
  // the board's name at its end leaves room.
  const Console* list = ScreenWith(terminal, " Conferences ");
  ASSERT_NE(list, nullptr);
  std::string list_text;  // the inside of the window
  for (int row = 2; row <= 21; ++row) list_text += list->RowText(row) + "\n";
  EXPECT_EQ(Occurrences(list_text, "-empty-"), 0u);
  EXPECT_EQ(Occurrences(list_text, "Conference"), 3u) << list_text;
  EXPECT_NE(list_text.find("Private ma"), std::string::npos);
  bool saw_last = false;
  for (const std::string& text : terminal.texts_at_keys) {
    saw_last = saw_last ||
               text.find("Conference: 4017   Num Msgs: 2   Conference number 4017 of ") != std::string::npos;
  }
  EXPECT_TRUE(saw_last);

  // The bookmark of a packet numbering past the classic table holds the
  // slot in four bytes.
  EXPECT_EQ(ReadFile(InWork("BOOKMARK")).size(), 4u);
  EXPECT_EQ(ReadFile(InWork("PERSONAL.RD")), std::string(1, '\x01'));
}

// One conference of 10,000 messages read from first to last in thread
// order: subjects in 97 groups, each group in index order.
TEST_F(TodaysBoardsRunTest, ReadsEveryMessageOfATenThousandMessageConferenceInThreadOrder) {
  constexpr int kMessages = 10000;
  constexpr int kGroups = 97;
  qwkgen::PacketSpec contents;
  contents.conferences = {{4001, "Big conference", {}}};
  for (int m = 0; m < kMessages; ++m) {
    qwkgen::Message message;
    message.subject = "Topic " + std::to_string(m % kGroups);
    message.lines = {"Text " + std::to_string(m + 1)};
    contents.conferences[0].messages.push_back(message);
  }
  ASSERT_TRUE(WriteMailPacket(contents, "BIG"));

  NumberTerminal terminal;
  terminal.Key(key::kF10).Key(key::kEnter).Key(' ');
  for (int m = 0; m < kMessages; ++m) terminal.Type("+");
  terminal.Key(key::kEsc).Type("E").Key(key::kEsc);
  ASSERT_EQ(RunWith(terminal, {"-e"}), 0);
  EXPECT_EQ(terminal.PendingKeys(), 0u);

  Numbers expected;
  for (int group = 0; group < kGroups; ++group) {
    for (int m = group; m < kMessages; m += kGroups) expected.push_back(std::to_string(m + 1));
  }
  ASSERT_EQ(terminal.numbers.size(), expected.size());
  EXPECT_EQ(terminal.numbers, expected);
  // The count of five digits ends at the last column of the header, with
  // a blank before it; the count screen shows it exactly.
  EXPECT_EQ(terminal.first_header_row.substr(60), "  Message 1 of 10000");
  bool counted = false;
  for (const std::string& text : terminal.texts) {
    counted = counted || text.find("Number of Messages: 10000 -\xAF 10000") != std::string::npos;
  }
  EXPECT_TRUE(counted);
  EXPECT_EQ(ReadFile(InWork("4001.RD")), std::string(kMessages, '\x01'));
}

// Lower-case file names, indexes named "0001.ndx", a long subject in
// HEADERS.DAT with the UTF-8 mark, and a UTF-8 body with plain line feeds.
TEST_F(TodaysBoardsRunTest, FourDigitLowerCaseIndexesHeadersDatAndUtf8Bodies) {
  qwkgen::PacketSpec contents;
  contents.lower_case_names = true;
  contents.index_naming = qwkgen::IndexNaming::kFourDigitsLower;
  qwkgen::Message message;
  message.long_subject = "A subject far longer than twenty-five characters";
  message.utf8 = true;
  message.body = "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln\r\nPrice: 5 \xE2\x82\xAC\n";
  contents.conferences = {{0, "Main", {}}, {1, "Utf8 mail", {message}}};
  ASSERT_TRUE(WriteMailPacket(contents, "LOWER"));

  RecordingTerminal terminal;
  terminal.Key(key::kF10).Key(key::kEnter).Key(' ');
  terminal.Type("Q");
  terminal.Key(key::kEsc).Type("E").Key(key::kEsc);
  ASSERT_EQ(RunWith(terminal, {"-e"}), 0);
  EXPECT_EQ(terminal.PendingKeys(), 0u);

  const Console* reader = ScreenWith(terminal, "Subj:");
  ASSERT_NE(reader, nullptr);
  // The long subject takes a row of its own; the text starts below the
  // header grown by that row.
  EXPECT_EQ(TextAt(*reader, 1, 4, 55), "Subj: A subject far longer than twenty-five characters ");
  EXPECT_EQ(TextAt(*reader, 36, 5, 21), "  Conf: (1) Utf8 mail");
  EXPECT_EQ(TextAt(*reader, 1, 7, 14), "Gr\x81\xE1" "e aus K\x94ln");
  EXPECT_EQ(TextAt(*reader, 1, 8, 11), "Price: 5 ? ");
  EXPECT_TRUE(fs::exists(InWork("001.NDX")));
}

}  // namespace
