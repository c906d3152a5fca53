// Quick entry: whole runs with switch q. A board with no mail packet gets a
// reply packet of the archive format the user chose; a board with an old
// reply packet keeps its replies and the new one is added; the choice
// field switches between its two values.
#include "compose/quick_entry.h"

#include <gtest/gtest.h>


#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/program_entry.h"
#include "core/config.h"
#include "exec/command_runner.h"
#include "packet/program.h"
#include "qwkgen/packet_writer.h"
#include "setup/default_config.h"
#include "testing/marked_background.h"
#include "testing/recording_terminal.h"
#include "testing/screen_asserts.h"
#include "testing/test_support.h"
#include "testing/whole_run.h"
#include "ui/keys.h"

namespace fs = std::filesystem;

namespace {

std::string Padded(std::string text, std::size_t width = 25) {
  text.resize(width, ' ');
  return text;
}

TEST(ToggleFieldTest, SpaceSwitchesAndTheEndingKeyIsReturned) {
  System system;
  RecordingTerminal terminal;
  Program program(system, terminal);
  int variable = 0;
  terminal.Type(" ").Type("x").Key(key::kF9);
  EXPECT_EQ(ToggleField(program, 5, 2, variable, 1, 2, "ARC", "ZIP", 0x07), key::kF9);
  EXPECT_EQ(variable, 1);
  EXPECT_EQ(program.console.RowText(2).substr(4, 3), "ARC");
  EXPECT_EQ(program.console.GetCellColour(5, 2), 0x07);
  terminal.Type(" ").Key(key::kEsc);
  EXPECT_EQ(ToggleField(program, 5, 2, variable, 1, 2, "ARC", "ZIP", 0x07), key::kEsc);
  EXPECT_EQ(variable, 2);
  EXPECT_EQ(program.console.RowText(2).substr(4, 3), "ZIP");
}

// The QUICK ENTRY form at a new size while the packet's name is typed: it
// stands again with the name as typed so far; F1 over it shows its keys.
TEST(QuickEntryFormTest, KeepsTheTypedNameAtANewSize) {
  for (const bool with_help : {false, true}) {
    TestRig rig;
    rig.program.config.UserName = "TEST USER";
    const MarkedBackground start(rig.program);
    rig.terminal.Type("newb");
    if (with_help) rig.terminal.Key(key::kF1);
    rig.terminal.Resize(120, 40);
    std::string built;
    EXPECT_THROW(RunQuickEntry(rig.program, built), ScriptExhausted);
    const Console& shown = rig.terminal.Screen();
    // The form's inside starts at column 21, row 14; the help box stands
    // over it.
    if (!with_help) {
      EXPECT_EQ(TextAt(shown, 22, 15, 21), "Packet Name: NEWB    ");
      EXPECT_EQ(TextAt(shown, 22, 17, 22), "  Your Name: TEST USER");
    }
    EXPECT_TRUE(ShowsBackgroundRow(shown, 39));
    EXPECT_EQ(rig.terminal.ScreenText().find(" Quick Entry Help ") != std::string::npos, with_help);
  }
}

// The Archive Format question at a new size keeps the format chosen so
// far, highlighted.
TEST(QuickEntryFormTest, TheArchiveQuestionKeepsItsChoiceAtANewSize) {
  for (const bool toggled : {false, true}) {
    TempDir dir;
    CurrentDirGuard keep_directory;
    fs::current_path(dir.path());
    TestRig rig;
    rig.program.config.ReplyDir = dir.dir();
    rig.program.config.PacketDir = dir.dir();
    const MarkedBackground start(rig.program);
    rig.terminal.Type("NEWBBS").Key(key::kF9);
    if (toggled) rig.terminal.Type(" ");
    rig.terminal.Resize(120, 40);
    std::string built;
    EXPECT_THROW(RunQuickEntry(rig.program, built), ScriptExhausted);
    const Console& shown = rig.terminal.Screen();
    // The window's inside starts at column 21, row 14.
    const std::string chosen = toggled ? "ARC" : "ZIP";  // ZIP until Space
    EXPECT_EQ(TextAt(shown, 22, 15, 25), "      Use ARC or ZIP? " + chosen);
    EXPECT_TRUE(AllAttributes(shown, 44, 15, 3, 0x70));
    EXPECT_EQ(TextAt(shown, 23, 17, 37), "Use the <SPACE BAR> to toggle options");
    EXPECT_TRUE(ShowsBackgroundRow(shown, 39));
  }
}

class QuickEntryRunTest : public testing::Test, public WholeRun {
 protected:
  QuickEntryRunTest() {
    system.FixClock(TestDayNoon());
    stored.SoundOn = 0;
    stored.HeaderFormWhen = 0;
    stored.TaglineOn = 0;
    stored.UserName = "TEST USER";
    stored.EditorCommand = WriteShellScript(root / "editor.sh", EditorAppending("Quick text."));
  }

  // The quick entry form, one message with the subject given, then a
  // second entry cancelled at its form.
  static void WriteOneMessage(RecordingTerminal& terminal, const std::string& subject) {
    terminal.Key(key::kF9);  // the form: the subject is missing
    terminal.Type(subject).Key(key::kF9);
    terminal.Key(key::kEsc);  // the next entry: cancelled
  }
};

TEST_F(QuickEntryRunTest, BoardWithoutMailPacketGetsAReplyPacketInTheChosenFormat) {
  for (bool arc : {false, true}) {
    SCOPED_TRACE(arc ? "ARC" : "ZIP");
    fs::remove(stored.ReplyDir + "NEWBBS.REP");
    RecordingTerminal terminal;
    terminal.Key(key::kF10);                       // start screen
    terminal.Type("newbbs").Key(key::kF9);         // quick entry: the board's identifier
    if (arc) terminal.Type(" ");                   // Archive Format: ZIP to ARC
    terminal.Key(key::kF9);
    WriteOneMessage(terminal, "Hello board");
    terminal.Key(key::kEnter);                     // no mail packet: the warning
    EXPECT_EQ(RunWith(terminal, {"-q"}), 1);
    EXPECT_EQ(terminal.PendingKeys(), 0u);
    EXPECT_TRUE(terminal.SawText(" QUICK ENTRY "));
    EXPECT_TRUE(terminal.SawText("Use ARC or ZIP?"));

    std::string archive = stored.ReplyDir + "NEWBBS.REP";
    ASSERT_TRUE(fs::exists(archive));
    EXPECT_EQ(ReadFile(archive).substr(0, 1), arc ? "\x1A" : "P");
    std::string file = Unpacked(archive, "NEWBBS.MSG");
    ASSERT_EQ(file.size(), 3u * 128) << file;
    EXPECT_EQ(file.substr(0, 128), Padded("NEWBBS", 128));
    std::string header = file.substr(128, 128);
    EXPECT_EQ(header.substr(21, 75), Padded("ALL") + Padded("TEST USER") + Padded("Hello board"));
    EXPECT_EQ(static_cast<std::uint8_t>(header[122]), 0xE1);
    EXPECT_EQ(file.substr(256, 12), "Quick text.\xE3");
  }
}

TEST_F(QuickEntryRunTest, OldReplyPacketKeepsItsRepliesAndTellsTheFormat) {
  for (qwkgen::ArchiveMethod method : {qwkgen::ArchiveMethod::kArc, qwkgen::ArchiveMethod::kZip}) {
    const bool arc = method == qwkgen::ArchiveMethod::kArc;
    SCOPED_TRACE(arc ? "ARC" : "ZIP");
    fs::remove(stored.ReplyDir + "OLDBBS.REP");
    TempDir old;
    qwkgen::Reply reply;
    reply.conference = 3;
    reply.message.to = "SYSOP";
    reply.message.from = "TEST USER";
    reply.message.subject = "Earlier";
    reply.message.lines = {"Written before."};
    WriteFile(old.dir() + "OLDBBS.MSG", qwkgen::ReplyFileBytes("OLDBBS", {reply}));
    ASSERT_TRUE(qwkgen::PackFiles(old.dir(), {"OLDBBS.MSG"}, stored.ReplyDir + "OLDBBS.REP", method));

    RecordingTerminal terminal;
    terminal.Key(key::kF10).Type("OLDBBS").Key(key::kF9);  // no Archive Format question: the old packet tells
    WriteOneMessage(terminal, "Later");
    terminal.Key(key::kEnter);
    EXPECT_EQ(RunWith(terminal, {"-q"}), 1);
    EXPECT_EQ(terminal.PendingKeys(), 0u);
    EXPECT_FALSE(terminal.SawText("Use ARC or ZIP?"));

    const std::string archive = stored.ReplyDir + "OLDBBS.REP";
    EXPECT_EQ(ReadFile(archive).substr(0, 1), arc ? "\x1A" : "P") << "the new packet keeps the format";
    std::string file = Unpacked(archive, "OLDBBS.MSG");
    ASSERT_EQ(file.size(), 5u * 128) << file;
    EXPECT_EQ(file.substr(128 + 71, 25), Padded("Earlier"));
    EXPECT_EQ(file.substr(384 + 71, 25), Padded("Later"));
    EXPECT_FALSE(fs::exists(stored.ReplyDir + "OLDBBS.REP.UNSENT")) << "its replies were carried";
  }
}

// F9 with an empty packet name: nothing is written anywhere, and the user
// is told why.
TEST_F(QuickEntryRunTest, AnEmptyPacketNameIsRefusedBeforeAnyEntry) {
  RecordingTerminal terminal;
  terminal.Key(key::kF10).Key(key::kF9);  // the form accepted without a name
  terminal.Key(key::kEnter);              // the refusal
  terminal.Key(key::kEnter);              // no mail packet: the warning
  EXPECT_EQ(RunWith(terminal, {"-q"}), 1);
  EXPECT_EQ(terminal.PendingKeys(), 0u);
  EXPECT_TRUE(terminal.SawText("A packet name is needed."));
  EXPECT_FALSE(terminal.SawText("Use ARC or ZIP?"));
  EXPECT_FALSE(fs::exists(InWork(".MSG")));
  EXPECT_TRUE(fs::is_empty(stored.ReplyDir));
}

TEST_F(QuickEntryRunTest, EscInTheFormBuildsNothing) {
  RecordingTerminal terminal;
  terminal.Key(key::kF10).Type("NEWBBS").Key(key::kEsc).Key(key::kEnter);
  EXPECT_EQ(RunWith(terminal, {"-q"}), 1);
  EXPECT_EQ(terminal.PendingKeys(), 0u);
  EXPECT_FALSE(fs::exists(stored.ReplyDir + "NEWBBS.REP"));
}

}  // namespace
