// End-to-end runs of the built reader in tmux on messages with the traits
// of today's text: on a UTF-8 terminal every character shows in its place
// (wide ones in two cells), long lines wrap, tabs expand, kludge lines hide
// until V; under LANG=C the same text falls back to code page 437
// stand-ins and '?', and nothing else changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "core/config.h"
#include "external/command_runner.h"
#include "external/default_config.h"
#include "platform/system.h"
#include "qwkgen/packet_writer.h"
#include "testing/test_support.h"
#include "testing/tmux_session.h"
#include "testing/whole_run.h"

namespace fs = std::filesystem;

namespace {

class TextTraitsEndToEndTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(fs::exists(Built())) << Built() << " is missing: build the whole project";
    System system;
    const ConfigRecord config = PrepareRunFolders(root_, system);
    WriteFile(ProgDir() + kConfigFileName, SerializeConfig(config));
    ASSERT_TRUE(qwkgen::WritePacket(qwkgen::TextTraitsPacket(5000), config.PacketDir, "DEMO",
                                    qwkgen::ArchiveMethod::kZip));
  }

  static std::string Built() { return std::string(QP_BINARY_DIR) + "/qprdr"; }
  std::string ProgDir() const { return root_.dir() + "prog/"; }

  // Starts the reader under the locale and opens the packet's first
  // message, the one to the user.
  TmuxSession& OpenFirstMessage(const std::string& locale) {
    session_.emplace(ShellQuote(Built()), root_.dir() + "start",
                     std::map<std::string, std::string>{{"QPRDR", ProgDir()}, {"LANG", locale}, {"LC_ALL", locale}},
                     80, 25);
    EXPECT_TRUE(session_->WaitForText("to Continue")) << Screen();
    session_->SendKeys({"F10"});
    EXPECT_TRUE(session_->WaitForText("Mail Packets")) << Screen();
    session_->SendKeys({"Enter"});
    EXPECT_TRUE(session_->WaitForText("Press <ANY> key")) << Screen();
    session_->SendKeys({"Space"});
    EXPECT_TRUE(session_->WaitForText("Price: 5 euro")) << Screen();
    return *session_;
  }

  std::string Screen() const { return session_ ? session_->Capture() : std::string(); }
  bool Shows(const std::string& text) const { return Screen().find(text) != std::string::npos; }

  TempDir root_;
  std::optional<TmuxSession> session_;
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
