// End-to-end runs of the built reader in tmux on messages with the traits
// of today's text: on a UTF-8 terminal every character shows in its place
// (wide ones in two cells), long lines wrap, tabs expand, kludge lines hide
// until V; under LANG=C the same text falls back to code page 437
// stand-ins and '?', and nothing else changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "core/config.h"
#include "exec/command_runner.h"
#include "platform/system.h"
#include "qwkgen/packet_writer.h"
#include "setup/default_config.h"
#include "testing/built_program_run.h"
#include "testing/test_support.h"
#include "testing/tmux_session.h"
#include "testing/whole_run.h"

namespace fs = std::filesystem;

namespace {

class TextTraitsEndToEndTest : public BuiltProgramRunTest {
 protected:
  void SetUp() override {
    BuiltProgramRunTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    System system;
    const ConfigRecord config = PrepareRunFolders(root_, system);
    WriteFile(ProgDir() + kConfigFileName, SerializeConfig(config));
    ASSERT_TRUE(qwkgen::WritePacket(qwkgen::TextTraitsPacket(5000), config.PacketDir, "DEMO",
                                    qwkgen::ArchiveMethod::kZip));
  }

  // Starts the reader under the locale and opens the packet's first
  // message, the one to the user.
  TmuxSession& OpenFirstMessage(const std::string& locale) {
    StartReader("", {{"LANG", locale}, {"LC_ALL", locale}});
    EXPECT_TRUE(session_->WaitForText("to Continue")) << Screen();
    session_->SendKeys({"F10"});
    EXPECT_TRUE(session_->WaitForText("Mail Packets")) << Screen();
    session_->SendKeys({"Enter"});
    EXPECT_TRUE(session_->WaitForText("Press <ANY> key")) << Screen();
    count_screen_ = Screen();
    session_->SendKeys({"Space"});
    EXPECT_TRUE(session_->WaitForText("Price: 5 euro")) << Screen();
    return *session_;
  }

  // From the first message to the first of conference 2, whose messages
  // have a trait each.
  TmuxSession& OpenTraitsConference(const std::string& locale) {
    TmuxSession& session = OpenFirstMessage(locale);
    EXPECT_TRUE(session.TypeThenWait("Q", " Conferences ")) << Screen();
    session.SendKeys({"Down"});
    EXPECT_TRUE(session.PressThenWait({"Enter"}, "Number: 3 ")) << Screen();
    EXPECT_TRUE(session.WaitUntilStill()) << Screen();
    return session;
  }
  // The next message, by its number.
  void Next(int number) {
    EXPECT_TRUE(session_->TypeThenWait("+", "Number: " + std::to_string(number) + " ")) << Screen();
    EXPECT_TRUE(session_->WaitUntilStill()) << Screen();
  }

  // Screen row n (from 1), trailing blanks removed.
  std::string Row(int n) const {
    std::istringstream lines(Screen());
    std::string line;
    for (int at = 1; at <= n && std::getline(lines, line); ++at) {
      if (at == n) return line;
    }
    return {};
  }
  std::string count_screen_;
};

TEST_F(TextTraitsEndToEndTest, Utf8TerminalShowsEveryCharacterInItsPlace) {
  TmuxSession& session = OpenFirstMessage("C.UTF-8");
  EXPECT_TRUE(Shows("Price: 5 euro \u20AC, caf\u00E9")) << Screen();
  EXPECT_TRUE(Shows("Cyrillic: \u041F\u0440\u0438\u0432\u0435\u0442")) << Screen();
  EXPECT_TRUE(Shows("Japanese: \u65E5\u672C\u8A9E\u306E\u6587")) << Screen();
  EXPECT_TRUE(Shows("col1    col2    col3")) << Screen();
  EXPECT_TRUE(Shows("wraps it at a word")) << Screen();
  EXPECT_TRUE(Shows("the last word is WRAPPED-END")) << Screen();
  EXPECT_FALSE(Shows("@MSGID")) << Screen();
  EXPECT_FALSE(Shows("SEEN-BY")) << Screen();

  session.SendText("V");
  ASSERT_TRUE(session.WaitForText("@MSGID: 1:2/3 5f3a2b1c")) << Screen();
  EXPECT_TRUE(Shows("SEEN-BY: 1/2 3/4")) << Screen();

  // The 5,000-line message: every line is there, the last one included.
  session.SendText("Q");
  ASSERT_TRUE(session.WaitForText(" Conferences ")) << Screen();
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("Conf: (1) Today")) << Screen();
  if (!Shows("Line 1")) session.SendText("+");
  ASSERT_TRUE(session.WaitForText("Line 1")) << Screen();
  session.SendKeys({"End"});
  ASSERT_TRUE(session.WaitForText("Line 5000")) << Screen();
}

TEST_F(TextTraitsEndToEndTest, TerminalWithoutUtf8ShowsTheFallback) {
  OpenFirstMessage("C");
  EXPECT_TRUE(Shows("Price: 5 euro ?, caf")) << Screen();
  EXPECT_TRUE(Shows("Cyrillic: ??????")) << Screen();
  EXPECT_TRUE(Shows("Japanese: ?")) << Screen();
  EXPECT_TRUE(Shows("col1    col2    col3")) << Screen();
  EXPECT_TRUE(Shows("the last word is WRAPPED-END")) << Screen();
  EXPECT_FALSE(Shows("@MSGID")) << Screen();
}

}  // namespace

namespace {

// Each trait of conference 2 on a UTF-8 terminal: every character in its
// place, colours drawn (C shows the codes), the fields in their sets.
TEST_F(TextTraitsEndToEndTest, EachTraitInItsPlaceOnAUtf8Terminal) {
  TmuxSession& session = OpenTraitsConference("C.UTF-8");
  EXPECT_NE(count_screen_.find("Door: Synchronet 3.21a"), std::string::npos) << count_screen_;
  EXPECT_NE(count_screen_.find("Conference Name: Fidonet International Recipes and Cooking Echo!"), std::string::npos)
      << count_screen_;
  // Latin-1 named by X-FTN-CHRS, the From name too; the 47-character
  // conference name runs on below itself.
  EXPECT_EQ(Row(3), "From: Ren\u00E9 Dupr\u00E9                     Read: YES") << Screen();
  EXPECT_EQ(Row(4), "Subj: Latin-1                        Conf: (2) Fidonet International Recipes and");
  EXPECT_EQ(Row(5), "                                           Cooking Echo!");
  EXPECT_EQ(Row(7), "Caf\u00E9 cr\u00E8me br\u00FBl\u00E9e");
  EXPECT_EQ(Row(8), "Gr\u00FC\u00DFe aus K\u00F6ln");
  Next(4);  // CP866
  EXPECT_EQ(Row(2), "  To: \u0418\u0432\u0430\u043D \u041F\u0435\u0442\u0440\u043E\u0432                  Refer#: NONE"
                    "             FORWARD -\u00BB");
  EXPECT_EQ(Row(7), "\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440!");
  Next(5);  // colours, and a cursor attack that stays out
  EXPECT_EQ(Row(7), "Bright red plain Yellow on blue") << Screen();
  EXPECT_EQ(Row(8), "Green and Bright cyan");
  EXPECT_EQ(Row(9), "Still in place");
  EXPECT_EQ(Row(6), std::string(80, '-'));
  const std::string coloured = session.CaptureWithColours();
  EXPECT_NE(coloured.find("91m\x1B[40mBright red"), std::string::npos) << coloured;
  EXPECT_NE(coloured.find("44mYellow on blue"), std::string::npos) << coloured;
  EXPECT_NE(coloured.find("32mGreen"), std::string::npos) << coloured;
  EXPECT_NE(coloured.find("96mBright cyan"), std::string::npos) << coloured;
  ASSERT_TRUE(session.TypeThenWait("C", "\u2190[1;31m")) << Screen();
  ASSERT_TRUE(session.WaitUntilStill()) << Screen();
  EXPECT_EQ(Row(7), "\u2190[1;31mBright red\u2190[0m plain \u2190[44;33mYellow on blue\u2190[0m");
  EXPECT_EQ(Row(8), "\u263AGGreen\u263AN and \u263AH\u263ACBright cyan\u263AN");
  ASSERT_TRUE(session.TypeThenWait("C", "Bright red plain")) << Screen();
  Next(6);  // multipart/alternative: the quoted-printable text part
  EXPECT_EQ(Row(7), "Quoted-printable: caf\u00E9 au lait, 3 \u20AC, a soft line break joined.") << Screen();
  EXPECT_EQ(Row(8), "");
  Next(7);  // base64
  EXPECT_EQ(Row(7), "Base64 text: na\u00EFve r\u00E9sum\u00E9 \u2713") << Screen();
  Next(8);  // long names and a 60-character subject, each on a row of its own
  EXPECT_EQ(Row(2), "  To: Somebody With A Very Long Name Indeed Here") << Screen();
  EXPECT_EQ(Row(4), "From: Another Writer With A Long Long Long Name");
  EXPECT_EQ(Row(6), "Subj: A subject of sixty characters, shown whole in the header: OK");
  EXPECT_EQ(Row(10), "Long names and a long subject.");
  Next(9);  // a vote
  EXPECT_EQ(Row(7), "Vote: up on \"Re: Which editor?\"") << Screen();
}

// The same traits under LANG=C: code page 437 stand-ins and '?', the
// colours and the layout as on a UTF-8 terminal.
TEST_F(TextTraitsEndToEndTest, EachTraitFallsBackWithoutUtf8) {
  OpenTraitsConference("C");
  EXPECT_EQ(Row(3), "From: Rene Dupre                     Read: YES") << Screen();
  EXPECT_EQ(Row(7), "Cafe creme brulee");
  Next(4);
  EXPECT_EQ(Row(2), "  To: ???? ??????                  Refer#: NONE             FORWARD ->") << Screen();
  EXPECT_EQ(Row(7), "??????, ??" "?!");
  Next(5);
  EXPECT_EQ(Row(7), "Bright red plain Yellow on blue") << Screen();
  EXPECT_EQ(Row(9), "Still in place");
  Next(6);
  EXPECT_EQ(Row(7), "Quoted-printable: cafe au lait, 3 ?, a soft line break joined.") << Screen();
}

}  // namespace
