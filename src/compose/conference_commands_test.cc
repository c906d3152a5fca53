// The conference commands: the control message's bytes, the pointer file's
// records, and whole runs where A, D and R in the conference list write
// their control messages into the reply file and the reply packet, or
// (MarkMail) change the pointer file that goes back in the reply packet.
// The same whole run writes a reply in a sparsely numbered packet, where
// the conference number needs both of the header's conference bytes.
#include "compose/conference_commands.h"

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
#include "packet/conference_table.h"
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


// The whole 128-byte header a control message must have.
std::string ExpectedControlHeader(const std::string& number, const std::string& to, const std::string& subject,
                                  std::string conference_bytes) {
  return "*" + Padded(number, 7) + "06-15-9412:00" + Padded(to) + Padded("TEST USER") + Padded(subject) +
         std::string(20, ' ') + "     2" + "\xE1" + conference_bytes + "   ";
}

TEST(ControlMessageTest, HeaderBytesForEachDoorAndConferenceRange) {
  System system;
  RecordingTerminal terminal;
  Program program(system, terminal);
  program.UserName() = "TEST USER";
  struct Case {
    int door;
    int conference;
    const char* subject;
    std::string expected;
  };
  const Case cases[] = {
      {kDoorQMail, 12, "ADD", ExpectedControlHeader("12", "QMAIL", "ADD", std::string("\x0C\0", 2))},
      {kDoorTomCat, 0, "DROP", ExpectedControlHeader("0", "QMAIL", "DROP", std::string("\0\0", 2))},
      {kDoorMarkMail, 300, "ADD -50", ExpectedControlHeader("300", "MARKMAIL", "ADD -50", "\x2C\x01")},
      {kDoorQMail, 4001, "RESET 0", ExpectedControlHeader("4001", "QMAIL", "RESET 0", "\xA1\x0F")},
      {kDoorQMail, 65535, "RESET 7", ExpectedControlHeader("65535", "QMAIL", "RESET 7", "\xFF\xFF")},
  };
  for (const Case& c : cases) {
    program.DoorType = c.door;
    MessageHeader header = ControlMessageHeader(program, c.conference, c.subject, TestDayNoon());
    EXPECT_EQ(std::string(header.begin(), header.end()), c.expected) << c.conference << " " << c.subject;
  }
  EXPECT_EQ(ControlMessageText(), Padded("Add, Drop, or Reset this conference.", 128));
}

TEST(PointerFileTest, ReadsAndChangesOnlyTheConferencesFourBytes) {
  std::string pointers("\x01\x00\x00\x00\xFE\xFF\xFF\xFF\x10\x27\x00\x00", 12);
  EXPECT_EQ(PointerOf(pointers, 0), 1);
  EXPECT_EQ(PointerOf(pointers, 1), -2);
  EXPECT_EQ(PointerOf(pointers, 2), 10000);
  EXPECT_EQ(PointerOf(pointers, 3), 0) << "past the end";
  std::string changed = pointers;
  SetPointer(changed, 1, 75);
  EXPECT_EQ(changed, std::string("\x01\x00\x00\x00\x4B\x00\x00\x00\x10\x27\x00\x00", 12));
  SetPointer(changed, 4, -1);
  EXPECT_EQ(changed.size(), 20u);
  EXPECT_EQ(PointerOf(changed, 3), 0);
  EXPECT_EQ(PointerOf(changed, 4), -1);
}

class ConferenceCommandRunTest : public testing::Test, public WholeRun {
 protected:
  ConferenceCommandRunTest() {
    system.FixClock(TestDayNoon());
    stored.SoundOn = 0;
    packet.conferences = {{0, "Main Board", {}}, {12, "Twelve", {}}};
    qwkgen::Message message;
    message.from = "JOHN Q SMITH";
    message.subject = "Hello";
    message.lines = {"Hi."};
    packet.conferences[1].messages = {message};
  }

  // Opens the packet (it reads conference 12, the one with mail), goes to
  // the conference list with the bar on conference 12, gives `commands`
  // there, then leaves the packet with Exit & save replies.
  template <typename Commands>
  void ScriptRun(RecordingTerminal& terminal, Commands commands) {
    terminal.Key(key::kF10).Key(key::kEnter).Key(' ');  // start screen, packet list, message count screen
    terminal.Type("Q");                                 // the reader: to the conference list
    commands(terminal);
    terminal.Key(key::kEsc);  // the list: to the main menu
    terminal.Type("E");       // Exit & save replies
    terminal.Key(key::kEsc);  // packet list: end of the run
  }

  qwkgen::PacketSpec packet;
};

TEST_F(ConferenceCommandRunTest, AddDropResetWriteControlMessagesThatTravelInTheReplyPacket) {
  ASSERT_TRUE(WriteMailPacket(packet));
  RecordingTerminal terminal;
  ScriptRun(terminal, [](RecordingTerminal& t) {
    t.Type("A");                                   // QMail: no window, ADD at once
    t.Type("D");
    t.Type("R").Key(key::kF1).Key(key::kEsc);      // the help box, then back in the number
    t.Key(key::kEnter);                            // RESET 0
    t.Type("R").Type("42").Key(key::kEsc);         // cancelled: nothing written
    t.Key(key::kUp).Type("A");                     // conference 11 does not exist: -empty- but a number
    t.Key(key::kHome).Type("D").Key(key::kEnter);  // Personal: refused, the warning's key
  });
  ASSERT_EQ(RunWith(terminal, {"-e"}), 0);
  EXPECT_EQ(terminal.PendingKeys(), 0u);
  EXPECT_TRUE(terminal.SawText("Reset Conference Help"));
  EXPECT_TRUE(terminal.SawText(" Reset Pointer "));
  EXPECT_TRUE(terminal.SawText("Cannot Drop this conference"));

  std::string work = ReadFile(InWork("DEMO.MSG"));
  const std::string text = Padded("Add, Drop, or Reset this conference.", 128);
  std::string expected = Padded("DEMO", 128) + ExpectedControlHeader("12", "QMAIL", "ADD", std::string("\x0C\0", 2)) + text +
                         ExpectedControlHeader("12", "QMAIL", "DROP", std::string("\x0C\0", 2)) + text +
                         ExpectedControlHeader("12", "QMAIL", "RESET 0", std::string("\x0C\0", 2)) + text +
                         ExpectedControlHeader("11", "QMAIL", "ADD", std::string("\x0B\0", 2)) + text;
  EXPECT_EQ(work, expected);
  EXPECT_EQ(Unpacked(stored.ReplyDir + "DEMO.REP", "DEMO.MSG"), expected);
  EXPECT_EQ(Unpacked(stored.ReplyDir + "DEMO.REP", "DEMO.PNT"), "missing");
}

TEST_F(ConferenceCommandRunTest, MarkMailResetChangesThePointerFileThatGoesBackWithTheReplies) {
  TempDir unpacked;
  std::vector<std::string> names = qwkgen::WriteUnpacked(packet, unpacked.dir());
  std::string pointers;
  for (int conference = 0; conference <= 12; ++conference) SetPointer(pointers, conference, 100 + conference);
  WriteFile(unpacked.dir() + "DEMO.PNT", pointers);
  names.push_back("DEMO.PNT");
  ASSERT_TRUE(qwkgen::PackFiles(unpacked.dir(), names, stored.PacketDir + "DEMO.QWK", qwkgen::ArchiveMethod::kZip));

  RecordingTerminal terminal;
  ScriptRun(terminal, [](RecordingTerminal& t) {
    t.Type("R");  // the pointer stored for conference 12 is offered
    for (int i = 0; i < 9; ++i) t.Key(key::kDel);
    t.Type("75").Key(key::kEnter);
    t.Type("A").Type("-50").Key(key::kEnter);  // MarkMail: ADD with a number
    t.Type("A").Key(key::kEsc);                // cancelled: nothing written
    t.Type("A").Key(key::kEnter);              // 0: plain ADD
  });
  ASSERT_EQ(RunWith(terminal, {"-e"}), 0);
  EXPECT_EQ(terminal.PendingKeys(), 0u);
  EXPECT_TRUE(terminal.SawText("Reset to: 112"));
  EXPECT_TRUE(terminal.SawText("Adding conference Twelve."));  // the status under the Add window
  EXPECT_TRUE(terminal.SawText("Set to: "));

  std::string changed = pointers;
  SetPointer(changed, 12, 75);
  EXPECT_EQ(ReadFile(InWork("DEMO.PNT")), changed);
  EXPECT_EQ(Unpacked(stored.ReplyDir + "DEMO.REP", "DEMO.PNT"), changed);
  const std::string text = Padded("Add, Drop, or Reset this conference.", 128);
  EXPECT_EQ(Unpacked(stored.ReplyDir + "DEMO.REP", "DEMO.MSG"),
            Padded("DEMO", 128) + ExpectedControlHeader("12", "MARKMAIL", "ADD -50", std::string("\x0C\0", 2)) + text +
                ExpectedControlHeader("12", "MARKMAIL", "ADD", std::string("\x0C\0", 2)) + text);
}

// A pointer wider than nine characters is shown whole and, with Enter
// alone, written back as it was.
TEST_F(ConferenceCommandRunTest, AWidePointerIsShownWholeAndEnterKeepsIt) {
  const std::int32_t wide = -2147483647 - 1;
  TempDir unpacked;
  std::vector<std::string> names = qwkgen::WriteUnpacked(packet, unpacked.dir());
  std::string pointers;
  for (int conference = 0; conference <= 12; ++conference) SetPointer(pointers, conference, 100 + conference);
  SetPointer(pointers, 12, wide);
  WriteFile(unpacked.dir() + "DEMO.PNT", pointers);
  names.push_back("DEMO.PNT");
  ASSERT_TRUE(qwkgen::PackFiles(unpacked.dir(), names, stored.PacketDir + "DEMO.QWK", qwkgen::ArchiveMethod::kZip));

  RecordingTerminal terminal;
  ScriptRun(terminal, [](RecordingTerminal& t) { t.Type("R").Key(key::kEnter); });
  ASSERT_EQ(RunWith(terminal, {"-e"}), 0);
  EXPECT_EQ(terminal.PendingKeys(), 0u);
  EXPECT_TRUE(terminal.SawText("Reset to: -2147483648 "));
  EXPECT_EQ(ReadFile(InWork("DEMO.PNT")), pointers);
}

TEST(PointerFileTest, TheResetFieldIsAsWideAsTheValue) {
  EXPECT_EQ(PointerFieldWidth(0), 9);
  EXPECT_EQ(PointerFieldWidth(999999999), 9);
  EXPECT_EQ(PointerFieldWidth(1000000000), 10);
  EXPECT_EQ(PointerFieldWidth(-12345678), 9);
  EXPECT_EQ(PointerFieldWidth(-123456789), 10);
  EXPECT_EQ(PointerFieldWidth(-2147483647 - 1), 11);
}

TEST_F(ConferenceCommandRunTest, MarkMailResetWithoutAPointerFileWarnsAndChangesNothing) {
  // A MarkMail packet is known by its pointer file; one with another
  // board's name gives no pointer file for this board.
  TempDir unpacked;
  std::vector<std::string> names = qwkgen::WriteUnpacked(packet, unpacked.dir());
  WriteFile(unpacked.dir() + "OTHER.PNT", std::string(52, '\0'));
  names.push_back("OTHER.PNT");
  ASSERT_TRUE(qwkgen::PackFiles(unpacked.dir(), names, stored.PacketDir + "DEMO.QWK", qwkgen::ArchiveMethod::kZip));

  RecordingTerminal terminal;
  ScriptRun(terminal, [](RecordingTerminal& t) { t.Type("R").Key(key::kEnter); });  // the warning's key
  ASSERT_EQ(RunWith(terminal, {"-e"}), 0);
  EXPECT_EQ(terminal.PendingKeys(), 0u);
  EXPECT_TRUE(terminal.SawText("Unable to open the pointer file"));
  EXPECT_FALSE(fs::exists(stored.ReplyDir + "DEMO.REP"));
}

TEST_F(ConferenceCommandRunTest, ReplyInConference4001CarriesTheNumberInBothFields) {
  packet = qwkgen::SparsePacket({1001, 4001}, 1);
  packet.conferences[0].messages.clear();
  packet.conferences[1].messages.clear();
  packet.conferences[2].messages[0].to = "ALL";
  packet.conferences[2].messages[0].number = 77;
  ASSERT_TRUE(WriteMailPacket(packet));
  stored.EditorCommand = WriteShellScript(root / "editor.sh", EditorAppending("My answer."));
  stored.HeaderFormWhen = 0;
  stored.TaglineOn = 0;

  RecordingTerminal terminal;
  terminal.Key(key::kF10).Key(key::kEnter).Key(' ');  // start screen, packet list, message count screen
  terminal.Type("R").Key(key::kF9);                   // reply to the message of conference 4001
  terminal.Type("Q").Key(key::kEsc).Type("E").Key(key::kEsc);
  ASSERT_EQ(RunWith(terminal, {"-e"}), 0);
  EXPECT_EQ(terminal.PendingKeys(), 0u);

  std::string file = Unpacked(stored.ReplyDir + "DEMO.REP", "DEMO.MSG");
  ASSERT_EQ(file.size(), 128u * 3) << file;
  std::string header = file.substr(128, 128);
  EXPECT_EQ(header.substr(1, 7), "4001   ");
  EXPECT_EQ(header.substr(108, 8), "77      ");
  EXPECT_EQ(header.substr(116, 6), "2     ");
  EXPECT_EQ(header.substr(122, 3), "\xE1\xA1\x0F");
  EXPECT_EQ(file.substr(256, 11), "My answer.\xE3");
}

// The Reset Pointer window at a new size keeps the number typed into it;
// F1 over it shows its help at the new size too.
TEST(ResetWindowTest, StandsAgainAtANewSizeWithTheTypedNumber) {
  for (const bool with_help : {false, true}) {
    TestRig rig;
    Program& program = rig.program;
    program.ConferenceLimit = 6;
    AllocateConferenceTable(program);
    program.ConferenceTable[3].name = "Three";
    const MarkedBackground list(program);
    for (int i = 0; i < 9; ++i) rig.terminal.Key(key::kDel);
    rig.terminal.Type("42");
    if (with_help) rig.terminal.Key(key::kF1);
    rig.terminal.Resize(120, 40);
    EXPECT_THROW(ResetConference(program, 3, "DEMO"), ScriptExhausted);
    const Console& shown = rig.terminal.Screen();
    // The window's inside starts at column 30, row 8.
    EXPECT_EQ(TextAt(shown, 31, 9, 12), "Reset to: 42");
    EXPECT_NE(TextAt(shown, 29, 7, 23).find(" Reset Pointer "), std::string::npos);
    EXPECT_TRUE(ShowsBackgroundRow(shown, 39));
    EXPECT_EQ(rig.terminal.ScreenText().find("Reset Conference Help") != std::string::npos, with_help);
  }
}

}  // namespace
