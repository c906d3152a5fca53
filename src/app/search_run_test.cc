// Whole runs, in-process, of the reader's search and of the board's
// TOREADER.EXT lists on generated packets: the search finds every match
// (code page 437 and UTF-8 alike), lists them and reads them with the
// matches highlighted; twits are passed over and counted, keywords stand
// out, a read-only conference refuses a reply before the editor opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qwkgen/packet_writer.h"
#include "reading/highlighted_rows.h"
#include "testing/reading_fixture.h"
#include "testing/screen_asserts.h"
#include "testing/whole_run.h"
#include "ui/keys.h"

namespace {

using Numbers = std::vector<std::string>;

qwkgen::Message Line(const std::string& from, const std::string& text) {
  qwkgen::Message message;
  message.from = from;
  message.lines = {text};
  return message;
}

// Conference 1 in code page 437, conference 2 in UTF-8.
qwkgen::PacketSpec Packet(const std::string& toreader = "") {
  qwkgen::PacketSpec contents;
  qwkgen::Message utf8;
  utf8.utf8 = true;
  utf8.body = "Ein CAF\xC3\x89 in K\xC3\xB6ln\n";
  contents.conferences = {{1, "Plain", {Line("ANN", "Un caf\x82 noir"), Line("BAD BOY", "Spam spam"),
                                        Line("CARL", "No coffee"), Line("DORA", "Caf\x90 again")}},
                          {2, "Utf8", {utf8}}};
  if (!toreader.empty()) contents.door_files = {{"TOREADER.EXT", toreader}};
  return contents;
}

class SearchRun : public WholeRun {
 public:
  // Opens the packet into conference 1, runs `keys` there, leaves.
  void Read(const qwkgen::PacketSpec& contents, const std::vector<int>& keys) {
    ASSERT_TRUE(WriteMailPacket(contents, "FIND"));
    stored.SoundOn = 0;
    stored.ReadDirection = 3;
    terminal.Key(key::kF10).Key(key::kEnter).Key(' ');
    for (int k : keys) terminal.Key(k);
    terminal.Key(key::kEsc).Type("E").Key(key::kEsc);
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(terminal.PendingKeys(), 0u);
  }

  // The screen at the first key wait that shows `text`, after the one
  // that showed `after`.
  const Console* ScreenWith(const std::string& text, const std::string& after = "") const {
    std::size_t i = 0;
    while (!after.empty() && i < terminal.texts_at_keys.size() &&
           terminal.texts_at_keys[i].find(after) == std::string::npos) {
      ++i;
    }
    for (; i < terminal.texts_at_keys.size(); ++i) {
      if (terminal.texts_at_keys[i].find(text) != std::string::npos) return &terminal.screens_at_keys[i];
    }
    return nullptr;
  }
};

TEST(SearchRunTest, FindsEveryMatchAcrossConferencesAndReadsThemHighlighted) {
  SearchRun run;
  // "/", "café" typed (code page 437 as the field holds it), F5 for all
  // conferences, Enter; the list; Enter reads the first, + steps on.
  std::vector<int> keys = {'/', 'c', 'a', 'f', 0x82, key::kF5, key::kEnter, key::kEnter, '+', '+', '+',
                           key::kEsc, key::kEsc, 'Q'};
  run.Read(Packet(), keys);
  const Console* list = run.ScreenWith(" Found: 3 ");
  ASSERT_NE(list, nullptr);
  EXPECT_NE(list->RowText(2).find("    1       1 ANN"), std::string::npos) << list->RowText(2);
  EXPECT_NE(list->RowText(3).find("    1       4 DORA"), std::string::npos) << list->RowText(3);
  EXPECT_NE(list->RowText(4).find("    2       5 SYSOP"), std::string::npos) << list->RowText(4);
  // Read: 1 (the first shown by the reader), then the three found; the
  // last + stays on the last match.
  EXPECT_EQ(ReaderNumbersShown(run.terminal.screens_at_keys), (Numbers{"1", "4", "5", "1"}));
  EXPECT_TRUE(run.terminal.SawText("Last match"));
  const Console* found = run.ScreenWith("Un caf\x82 noir", " Found: 3 ");
  ASSERT_NE(found, nullptr);
  int row = 1;
  while (found->RowText(row).find("Un caf") == std::string::npos) ++row;
  const std::uint8_t text = found->GetCell(1, row).attr;
  EXPECT_EQ(found->GetCell(4, row).attr, MatchColour(text));
  EXPECT_EQ(found->GetCell(7, row).attr, MatchColour(text));
  EXPECT_EQ(found->GetCell(8, row).attr, text);
}

TEST(SearchRunTest, TwitsArePassedOverAndCountedKeywordsStandOutReadOnlyRefusesReplies) {
  SearchRun run;
  const std::string toreader = "TWIT Bad Boy\r\nKEYWORD coffee\r\nAREA 1 aR\r\nBOGUS line\r\n";
  // + past 2 (the twit's); R refused; W shows the twit; - back to 2; the list.
  run.Read(Packet(toreader), {'+', 'R', 'W', '-', 'I', key::kEsc, 'Q'});
  EXPECT_EQ(ReaderNumbersShown(run.terminal.screens_at_keys), (Numbers{"1", "3", "2"}));
  EXPECT_TRUE(run.terminal.SawText("1 message(s) from twits passed over - W shows them"));
  EXPECT_TRUE(run.terminal.SawText("The board takes no messages in this conference (read-only)"));
  EXPECT_TRUE(run.terminal.SawText("1 message(s) from twits shown"));
  const Console* list = run.ScreenWith(" SUBJECT ");
  ASSERT_NE(list, nullptr);
  // Row 3 of the window is message 3, whose text holds the keyword; the
  // bar stands on message 2.
  EXPECT_EQ(list->GetCell(5, 4).attr, MatchColour(list->GetCell(5, 2).attr));
  const Console* text = run.ScreenWith("No coffee");
  ASSERT_NE(text, nullptr);
  int row = 1;
  while (text->RowText(row).find("No coffee") == std::string::npos) ++row;
  EXPECT_EQ(text->GetCell(4, row).attr, MatchColour(text->GetCell(1, row).attr));
}

// G goes back past the twit's message as + went past it.
TEST(SearchRunTest, GoingBackPassesOverTheTwitsMessageToo) {
  SearchRun run;
  run.Read(Packet("TWIT Bad Boy\r\n"), {'+', 'G', 'Q'});
  EXPECT_EQ(ReaderNumbersShown(run.terminal.screens_at_keys), (Numbers{"1", "3", "1"}));
}

}  // namespace
