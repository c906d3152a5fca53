// Whole runs, in-process, that read a generated packet through the real key
// paths: the packet list, the message count screen, the reader with its
// commands (thread order, thread jumps, go back, mark, the message list,
// bulk marking, print, save), the conference list between conferences and
// the main menu; then a second run with switch P on the work directory the
// first one kept, which starts at the bookmarked conference with the read
// flags the first run wrote.
#include <gtest/gtest.h>


#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/config.h"
#include "exec/command_runner.h"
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

qwkgen::Message Msg(long number, const std::string& to, const std::string& from, const std::string& subject) {
  qwkgen::Message message;
  message.number = number;
  message.to = to;
  message.from = from;
  message.subject = subject;
  message.lines = {"Text of message " + std::to_string(number) + ".", "Second line."};
  return message;
}

// Conference 0 holds five messages whose four orders differ at position 1:
//   subject   Modems(1 3) Drives(2 5) Cards(4)      -> 1 3 2 5 4
//   number                                          -> 1 2 3 4 5
//   addressee ALL(1 4) TEST USER(2) BOB(3 5)        -> 1 4 2 3 5
//   sender    ANN(1 5) CARL(2 4) DAVE(3)            -> 1 5 2 4 3
// Conference 3 holds two. Messages 2 and 32 are to the user, so the
// Personal conference reads 2, 32.
qwkgen::PacketSpec ReadingPacket() {
  qwkgen::PacketSpec contents;
  contents.user = "TEST USER";
  contents.conferences = {
      {0, "Main Board",
       {Msg(1, "ALL", "ANN", "Modems"), Msg(2, "TEST USER", "CARL", "Drives"), Msg(3, "BOB", "DAVE", "modems"),
        Msg(4, "ALL", "CARL", "Cards"), Msg(5, "BOB", "ANN", "Drives")}},
      {1, "Empty", {}},
      {3, "Tech Talk", {Msg(31, "ALL", "ANN", "Hello"), Msg(32, "TEST USER", "BOB", "Question")}},
  };
  return contents;
}

class ReadingRunTest : public testing::Test, public WholeRun {
 protected:
  ReadingRunTest() {
    stored.SoundOn = 1;
    stored.ReadDirection = 3;
    stored.ReadAll = 0;

    // The printer: a script that appends what it is given to a file.
    system.SetEnv("QPRDR_PRINTER", WriteShellScript(root / "print", PrinterAppendingTo(root / "printed")));
  }

  // The status line at every key wait of the conference list.
  static std::vector<std::string> ListStatuses(const RecordingTerminal& terminal) {
    return ConferenceListStatuses(terminal.screens_at_keys);
  }
  // The first screen at a key wait that shows the text.
  static const Console* ScreenWith(const RecordingTerminal& terminal, const std::string& text) {
    for (std::size_t i = 0; i < terminal.texts_at_keys.size(); ++i) {
      if (terminal.texts_at_keys[i].find(text) != std::string::npos) return &terminal.screens_at_keys[i];
    }
    return nullptr;
  }
};

// The sounds played, without the sweeps of windows opening and closing.
std::vector<int> AlertsAndRefusals(const RecordingTerminal& terminal) {
  std::vector<int> sounds;
  for (int sound : terminal.sounds) {
    if (sound != 4 && sound != 5) sounds.push_back(sound);
  }
  return sounds;
}

// A row of `width` blanks with texts placed at 1-based columns.
std::string Row(const std::vector<std::pair<int, std::string>>& texts, int width = 80) {
  std::string row(static_cast<std::size_t>(width), ' ');
  for (const auto& [column, text] : texts) row.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  return row;
}

// The header block FormatMessage writes for message 5 of conference 0.
std::string MessageFiveAsText() {
  auto padded = [](std::string text) {
    text.resize(25, ' ');
    return text;
  };
  return std::string(78, '=') + "\r\n" + "Date: 06-15-94 (12:00)           Number: 5             Quillpost Demo BBS\r\n" +
         "  To: " + padded("BOB") + "  Refer#: NONE\r\n" + "From: " + padded("ANN") + "    Read: YES\r\n" +
         "Subj: " + padded("Drives") + "    Conf: (0) Main Board\r\n" + std::string(78, '-') + "\r\n" +
         "Text of message 5.\r\nSecond line.\r\n";
}

TEST_F(ReadingRunTest, ReadsThroughTheKeysAndTheBookmarkBringsSwitchPBackToTheConference) {
  ASSERT_TRUE(WriteMailPacket(ReadingPacket()));

  RecordingTerminal first;
  first.Key(key::kF10).Key(key::kEnter).Key(' ');  // start screen, packet list, message count screen
  first.Type("+").Type("+");                       // Personal: 2, 32, and past its end
  first.Key(key::kEnter);                          // the list offers conference 0
  first.Type("++G");                               // 1, 3, 2, and back to 3
  first.Key(key::kCtrlPgDn).Key(key::kCtrlPgDn);   // 2 (first of Drives), 4 (Cards)
  first.Key(key::kCtrlPgUp).Key(key::kCtrlPgUp);   // 5 (last of Drives), 3 (last of Modems)
  first.Type("T").Key(key::kF8);                   // position 1 by number: 2
  first.Type("T").Key(key::kF6);                   // by addressee: 4
  first.Type("T").Key(key::kF7);                   // by sender: 5
  first.Type("T").Key(key::kF5);                   // by subject again: 3
  first.Type("M");                                 // mark 3
  first.Type("I").Key(key::kDown).Key(key::kDown).Key(key::kEnter);  // the list: row 3 is message 5
  first.Type("K");                                 // refused outside Replies
  first.Type("P");                                 // printed
  first.Type("S").Key(key::kEnter);                // saved twice to saved/MAIN.TXT
  first.Type("S").Key(key::kEnter);
  first.Type("B").Key(key::kF5);                   // all to BOB: 3 and 5
  first.Type("Q");                                 // the list offers conference 3
  first.Key(key::kEnter).Type("Q");                // read 31 only
  first.Key(key::kEsc);                            // the list (offering conference 0): to the main menu
  first.Type("E");                                 // Exit & save replies
  first.Type("N");                                 // do not save the marked messages now
  first.Key(key::kEsc);                            // packet list: end of the run

  ASSERT_EQ(RunWith(first, {"-e"}), 0);
  EXPECT_EQ(first.PendingKeys(), 0u);

  EXPECT_EQ(ReaderNumbersShown(first.screens_at_keys),
            (Numbers{"2", "32", "1", "3", "2", "3", "2", "4", "5", "3", "2", "4", "5", "3", "5", "31"}));
  EXPECT_EQ(ListStatuses(first), (std::vector<std::string>{"Conference: 0   Num Msgs: 5",
                                                           "Conference: 3   Num Msgs: 2",
                                                           "Conference: 0   Num Msgs: 5"}));
  // Sounds: the personal alert for every showing of messages 2 and 32, and
  // the refusal of K outside Replies (its note is at once replaced by the
  // viewer's own).
  EXPECT_EQ(AlertsAndRefusals(first), (std::vector<int>{2, 2, 2, 2, 2, 1}));
  EXPECT_TRUE(first.SawText("Do you want to save the marked messages now? [Y/N]"));

  // The header rows at their columns: message 3 after M, at position 2 of
  // 5, the arrow of the last "+".
  const Console* marked = nullptr;
  for (const Console& screen : first.screens_at_keys) {
    if (marked == nullptr && TextAt(screen, 48, 3, 4) == "\xFB M ") marked = &screen;
  }
  ASSERT_NE(marked, nullptr) << "no header with the mark";
  EXPECT_EQ(TextAt(*marked, 1, 1, 80), Row({{1, "Date:"}, {7, "06-15-94 (12:00)"}, {36, "Number:"}, {44, "3"},
                                            {61, "Message"}, {69, "2"}, {74, "of"}, {77, "5"}}));
  EXPECT_EQ(TextAt(*marked, 1, 2, 80), Row({{1, "  To:"}, {7, "BOB"}, {36, "Refer#:"}, {44, "NONE"},
                                            {61, "FORWARD -\xAF"}}));
  EXPECT_EQ(TextAt(*marked, 1, 3, 80), Row({{1, "From:"}, {7, "DAVE"}, {36, "  Read:"}, {44, "YES"},
                                            {48, "\xFB M"}}));
  EXPECT_EQ(TextAt(*marked, 1, 4, 80), Row({{1, "Subj:"}, {7, "modems"}, {36, "  Conf:"}, {44, "(0) Main Board"}}));
  EXPECT_EQ(TextAt(*marked, 1, 5, 80), std::string(80, '-'));

  // The message list in subject order: its second row is message 3, read
  // and marked, with the number, To, From and subject columns (the subject
  // as its group first appeared).
  const Console* list = ScreenWith(first, " Msg# ");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(TextAt(*list, 4, 3, 76), Row({{1, "\xFBM"}, {5, "3"}, {12, "BOB"}, {34, "DAVE"}, {56, "Modems"}}, 76));

  // Printed with its form feed; saved twice under the conference macro.
  EXPECT_EQ(ReadFile(root / "printed"), MessageFiveAsText() + "\x0C");
  EXPECT_EQ(ReadFile(ProgDir() + "saved/MAIN.TXT"), MessageFiveAsText() + MessageFiveAsText());

  // The kept work directory: the read and marked flags, and the bookmark
  // on the conference opened last.
  EXPECT_EQ(ReadFile(InWork("000.RD")), std::string("\x01\x01\x03\x01\x03", 5));
  EXPECT_EQ(ReadFile(InWork("003.RD")), std::string("\x01\x00", 2));
  EXPECT_EQ(ReadFile(InWork("PERSONAL.RD")), std::string("\x01\x01", 2));
  EXPECT_EQ(ReadFile(InWork("BOOKMARK")), std::string("\x03\x00", 2));
  EXPECT_FALSE(fs::exists(InWork("003.THD")));

  // Switch P takes the work directory as it is: reading starts in the
  // bookmarked conference at its first unread message.
  // A new process starts in the start directory again. The end of the
  // packet deleted the message file from the kept work directory (the mail
  // packet holds it): the user unpacks it again.
  fs::current_path(root.path() / "start");
  ASSERT_EQ(system.RunShell("unzip -qq -o -j " + ShellQuote(stored.PacketDir + "DEMO.QWK") + " MESSAGES.DAT -d " +
                            ShellQuote(WorkDir())),
            0);
  RecordingTerminal second;
  second.Key(key::kF10);           // start screen (the packet was counted before)
  second.Type("Q");                // conference 3: message 32
  second.Key(key::kEsc);           // the list: to the main menu
  second.Type("E");                // Exit & save replies: the run ends after the packet

  ASSERT_EQ(RunWith(second, {"-P"}), 0);
  EXPECT_EQ(second.PendingKeys(), 0u);
  EXPECT_EQ(ReaderNumbersShown(second.screens_at_keys), (Numbers{"32"}));
  EXPECT_EQ(AlertsAndRefusals(second), (std::vector<int>{2}));
  EXPECT_EQ(ListStatuses(second), (std::vector<std::string>{"Conference: 0   Num Msgs: 5"}));
  EXPECT_EQ(ReadFile(InWork("003.RD")), std::string("\x01\x01", 2));
  EXPECT_EQ(ReadFile(InWork("BOOKMARK")), std::string("\x03\x00", 2));
}

// A message marked, left, shown again and unmarked is no longer marked:
// the end of the packet does not offer to save marked messages.
TEST_F(ReadingRunTest, AMarkTakenBackBringsNoSaveQuestion) {
  qwkgen::PacketSpec contents;
  contents.user = "TEST USER";
  contents.conferences = {{0, "Main Board", {Msg(1, "ALL", "ANN", "Modems"), Msg(3, "BOB", "DAVE", "Drives")}}};
  ASSERT_TRUE(WriteMailPacket(contents));

  RecordingTerminal terminal;
  terminal.Key(key::kF10).Key(key::kEnter).Key(' ');
  terminal.Type("M+-M");                 // mark 1, on to 3, back to 1, unmark it
  terminal.Type("Q").Key(key::kEsc);     // the list: to the main menu
  terminal.Type("E");                    // Exit & save replies: no question
  terminal.Key(key::kEsc);               // packet list: end of the run
  ASSERT_EQ(RunWith(terminal, {"-e"}), 0);
  EXPECT_EQ(terminal.PendingKeys(), 0u);
  EXPECT_FALSE(terminal.SawText("Do you want to save the marked messages now?"));
  EXPECT_EQ(ReaderNumbersShown(terminal.screens_at_keys), (Numbers{"1", "3", "1"}));
}

}  // namespace
