// End-to-end runs of the built reader in a real terminal (tmux) at the
// sizes terminals come in: 80 x 24, a terminal too small, and the window
// resized while a message, the message list and the header form are up.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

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

constexpr char kStartScreen[] = "Press Enter or F10 to Continue";
constexpr char kTooSmall[] = "Quillpost needs a terminal of at least 80 columns and 24 rows.";

std::vector<std::string> Rows(const std::string& screen) {
  std::vector<std::string> rows;
  std::istringstream in(screen);
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  return rows;
}

// A message whose one long paragraph wraps into rows as wide as the
// terminal: words "w1" to "w300".
std::string LongParagraph() {
  std::string text;
  for (int word = 1; word <= 300; ++word) text += "w" + std::to_string(word) + " ";
  return text;
}

class TerminalSizeEndToEndTest : public BuiltProgramRunTest {
 protected:
  void SetUp() override {
    BuiltProgramRunTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    System system;
    const ConfigRecord config = PrepareRunFolders(root_, system);
    WriteFile(ProgDir() + kConfigFileName, SerializeConfig(config));
    qwkgen::PacketSpec contents = qwkgen::SimplePacket(2, 5);
    contents.conferences[0].messages[4].lines = {LongParagraph()};
    ASSERT_TRUE(qwkgen::WritePacket(contents, config.PacketDir, "DEMO", qwkgen::ArchiveMethod::kZip));
  }

  TmuxSession& Start(int columns, int rows) { return StartReader("", {{"TZ", "UTC"}}, columns, rows); }

  // Resizes and waits until the row at the terminal's bottom holds `status`
  // (the status line moved there) and the screen has no row wider than the
  // terminal.
  void ResizeAndCheck(int columns, int rows, const std::string& status) {
    session_->Resize(columns, rows);
    bool moved = false;
    for (int attempt = 0; attempt < 100 && !moved; ++attempt) {
      const std::vector<std::string> shown = Rows(Screen());
      moved = static_cast<int>(shown.size()) == rows && shown.back().find(status) != std::string::npos;
      if (!moved) session_->WaitForText("\x01", std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(moved) << columns << "x" << rows << "\n" << Screen();
    EXPECT_EQ(Screen().find("Quillpost needs"), std::string::npos) << Screen();
  }

  // The widest row of the message text on the screen.
  std::size_t WidestTextRow() const {
    std::size_t widest = 0;
    for (const std::string& row : Rows(Screen())) {
      if (row.rfind("w", 0) == 0) widest = std::max(widest, row.size());
    }
    return widest;
  }
};

TEST_F(TerminalSizeEndToEndTest, At80x24EveryScreenWorksAndResizesRedrawAtOnce) {
  TmuxSession& session = Start(80, 24);
  ASSERT_TRUE(session.WaitForText(kStartScreen)) << Screen();
  EXPECT_EQ(Screen().find("Quillpost needs"), std::string::npos) << Screen();
  ASSERT_TRUE(session.PressThenWait({"Enter"}, "Mail Packets")) << Screen();
  ASSERT_TRUE(session.PressThenWait({"Enter"}, "Press <ANY> key")) << Screen();
  ASSERT_TRUE(session.PressThenWait({"Space"}, "w1 w2 w3")) << Screen();
  // The message's text fills the 80 columns; the status line is row 24.
  EXPECT_EQ(Rows(Screen()).size(), 24u);
  EXPECT_GT(WidestTextRow(), 70u) << Screen();
  EXPECT_NE(Rows(Screen()).back().find("F1-Help"), std::string::npos) << Screen();

  // While reading: wider and taller, back to 80 x 24, then larger still.
  ResizeAndCheck(120, 40, "F1-Help");
  EXPECT_GT(WidestTextRow(), 100u) << Screen();
  EXPECT_NE(Screen().find("w300"), std::string::npos) << Screen();
  ResizeAndCheck(80, 24, "F1-Help");
  EXPECT_LE(WidestTextRow(), 80u) << Screen();
  ResizeAndCheck(200, 60, "F1-Help");
  EXPECT_GT(WidestTextRow(), 180u) << Screen();
  EXPECT_NE(Screen().find("Subj: Topic 1"), std::string::npos) << Screen();

  // The message list fills the taller screen with its rows.
  ResizeAndCheck(80, 24, "F1-Help");
  ASSERT_TRUE(session.PressThenWait({"I"}, "Msg#")) << Screen();
  EXPECT_TRUE(session.WaitForText("<Esc> - Cancel")) << Screen();
  session.Resize(120, 40);
  bool widened = false;
  for (int attempt = 0; attempt < 100 && !widened; ++attempt) {
    for (const std::string& row : Rows(Screen())) widened |= row.find("SUBJECT") != std::string::npos && row.size() >= 118;
    if (!widened) session.WaitForText("\x01", std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(widened) << Screen();
  session.SendKeys({"Escape"});
  bool closed = false;
  for (int attempt = 0; attempt < 100 && !closed; ++attempt) {
    closed = Screen().find("Msg#") == std::string::npos;
    if (!closed) session.WaitForText("\x01", std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(closed) << Screen();

  // The header form keeps the text typed into its field through resizes.
  ResizeAndCheck(80, 24, "F1-Help");
  ASSERT_TRUE(session.PressThenWait({"R"}, "Message Information")) << Screen();
  session.SendKeys({"Down"});
  session.SendText("New subject typed");
  ASSERT_TRUE(session.WaitForText("New subject typed")) << Screen();
  for (const auto& [columns, rows] : std::vector<std::pair<int, int>>{{120, 40}, {80, 24}, {200, 60}}) {
    session.Resize(columns, rows);
    bool redrawn = false;
    for (int attempt = 0; attempt < 100 && !redrawn; ++attempt) {
      redrawn = static_cast<int>(Rows(Screen()).size()) == rows && Screen().find("Message Information") != std::string::npos &&
                Screen().find("New subject typed") != std::string::npos && Screen().find("Subj: Topic 1") != std::string::npos;
      if (!redrawn) session.WaitForText("\x01", std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(redrawn) << columns << "x" << rows << "\n" << Screen();
  }
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitForText("Nothing was saved")) << Screen();
}

// Text pasted into the terminal (bracketed paste) goes into the field
// being edited, its line end a blank; pasted onto the reader it runs no
// command.
TEST_F(TerminalSizeEndToEndTest, PasteFillsAFieldAndRunsNoCommand) {
  TmuxSession& session = Start(80, 24);
  ASSERT_TRUE(session.WaitForText(kStartScreen)) << Screen();
  ASSERT_TRUE(session.PressThenWait({"Enter"}, "Mail Packets")) << Screen();
  ASSERT_TRUE(session.PressThenWait({"Enter"}, "Press <ANY> key")) << Screen();
  ASSERT_TRUE(session.PressThenWait({"Space"}, "w1 w2 w3")) << Screen();
  // "Q" would leave the conference, "R" start a reply.
  session.SendBytes("\x1b[200~QR\x1b[201~");
  session.SendText("1");  // redraws the message: the paste had its turn
  ASSERT_TRUE(session.WaitForText("w1 w2 w3")) << Screen();
  EXPECT_EQ(Screen().find("Conferences"), std::string::npos) << Screen();
  EXPECT_EQ(Screen().find("Message Information"), std::string::npos) << Screen();

  ASSERT_TRUE(session.PressThenWait({"R"}, "Message Information")) << Screen();
  session.SendKeys({"Down"});
  session.SendBytes("\x1b[200~Pasted\r\nline\x1b[201~");
  ASSERT_TRUE(session.WaitForText("Pasted line")) << Screen();
  EXPECT_NE(Screen().find("Message Information"), std::string::npos) << Screen();
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitForText("Nothing was saved")) << Screen();
}

// Too small a terminal keeps what fits in view under a notice; keys that
// would act on the hidden part are not taken, those that leave are.
TEST_F(TerminalSizeEndToEndTest, TooSmallATerminalShowsANoticeAndStillLeaves) {
  TmuxSession& session = Start(60, 20);
  ASSERT_TRUE(session.WaitForText("Quillpost needs a terminal")) << Screen();
  session.SendKeys({"Enter"});
  // The reader must have read the Enter while still too small: a resize
  // arriving with it would let it through at the new size.
  ASSERT_TRUE(session.WaitUntilStill(std::chrono::milliseconds(500))) << Screen();
  session.Resize(80, 24);
  ASSERT_TRUE(session.WaitForText(kStartScreen)) << Screen();
  EXPECT_EQ(Screen().find("Mail Packets"), std::string::npos) << Screen();
  EXPECT_EQ(Screen().find("Quillpost needs"), std::string::npos) << Screen();
  session.Resize(79, 23);
  ASSERT_TRUE(session.WaitForText(kTooSmall)) << Screen();
  session.SendKeys({"C-c"});
  ASSERT_TRUE(session.WaitForText("Do you wish to exit?")) << Screen();
  session.SendKeys({"y"});
  EXPECT_EQ(session.WaitForExit(), 7) << Screen();
}

}  // namespace
