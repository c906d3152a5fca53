// qpconfig's screens on a scripted terminal: a colour, a hot key and a
// tagline changed and saved byte-exactly, and the reader using them on its
// next start; values refused with a message; leaving without saving; and
// damaged or foreign files that are replaced only when the user agrees.
#include "setup/setup_screens.h"

#include <gtest/gtest.h>

#include "qwkgen/packet_writer.h"
#include "setup/default_config.h"
#include "testing/recording_terminal.h"
#include "testing/screen_asserts.h"
#include "testing/test_support.h"
#include "testing/whole_run.h"
#include "ui/keys.h"

namespace {

constexpr int kStatusSlot = 13;
constexpr int kAltM = 52;
constexpr int kScanF3 = 61;

class SetupScreensTest : public testing::Test {
 protected:
  SetupScreensTest() : program(system, terminal) {
    stored = MakeDefaultConfig(system, dir.dir());
    stored.TaglineCount = 2;
    stored.TaglineTable = {"First tagline", "Second tagline"};
  }
  std::string Path() const { return dir / kConfigFileName; }
  std::string Store(const std::string& bytes) {
    WriteFile(Path(), bytes);
    return bytes;
  }
  int RunScreens() { return RunSetupScreens(program, Path(), LoadConfigFile(Path())); }
  void Repeat(int key_code, int times) {
    for (int i = 0; i < times; ++i) terminal.Key(key_code);
  }
  // Types a colour, a hot key and a tagline change on the screens.
  void ScriptTheChanges() {
    terminal.Type("C");
    Repeat(key::kDown, kStatusSlot);   // Status line: cyan background, black text (30)
    terminal.Key(key::kPgDn);          // background red: 40
    terminal.Type("+");                // text blue: 41
    terminal.Key(key::kEsc);
    terminal.Type("H");
    Repeat(key::kPgDn, 2);             // entry 38
    Repeat(key::kDown, kAltM - 38);
    terminal.Key(key::kEnter).Type("echo alt-m").Key(key::kEnter);
    terminal.Key(key::kEsc);
    terminal.Type("T");
    terminal.Key(key::kDown).Key(key::kIns).Type("Quillpost tagline").Key(key::kEnter);
    terminal.Key(key::kEsc);
  }
  ConfigRecord Expected() const {
    ConfigRecord expected = stored;
    expected.ColourTable[kStatusSlot] = 0x41;
    expected.HotKeyTable[kAltM] = "echo alt-m";
    expected.TaglineTable.push_back("Quillpost tagline");
    expected.TaglineCount = 3;
    return expected;
  }

  TempDir dir;
  System system;
  RecordingTerminal terminal;
  Program program;
  ConfigRecord stored;
};

TEST_F(SetupScreensTest, AColourAHotKeyAndATaglineAreSavedByteExactly) {
  const std::string before = Store(SerializeConfig(stored));
  ScriptTheChanges();
  terminal.Type("S");
  EXPECT_EQ(RunScreens(), 0);
  EXPECT_EQ(terminal.PendingKeys(), 0u);
  const std::string after = ReadFile(Path());
  EXPECT_EQ(after, SerializeConfig(Expected()));
  // Only the edited bytes moved: colour word 13 at 407 + 26, the tagline
  // table grew by one entry, and the hot keys follow it.
  EXPECT_EQ(after.substr(0, 433), before.substr(0, 433));
  EXPECT_EQ(after.substr(433, 2), std::string("\x41\x00", 2));
  EXPECT_EQ(after.substr(855 + 2 * 46, 46), "Quillpost tagline" + std::string(29, '\0'));
  EXPECT_EQ(after.substr(855 + 3 * 46 + kAltM * 73, 11), std::string("echo alt-m\0", 11));
}

// On a 24-row terminal the page moves up a row: the line being edited
// stands above the status line, never on it, and what is typed is saved.
TEST_F(SetupScreensTest, At24RowsTheEditRowStandsAboveTheStatusLine) {
  Store(SerializeConfig(stored));
  RecordingTerminal short_terminal(24);
  Program short_program(system, short_terminal);
  short_terminal.Type("T").Key(key::kDown).Key(key::kIns).Type("Quillpost tagline");
  const std::size_t typed = short_terminal.PendingKeys();
  short_terminal.Key(key::kEnter).Key(key::kEsc).Type("S");
  EXPECT_EQ(RunSetupScreens(short_program, Path(), LoadConfigFile(Path())), 0);
  EXPECT_EQ(short_terminal.PendingKeys(), 0u);

  // The screen as the Enter that ends the edit is read.
  const std::size_t at_enter = short_terminal.screens_at_keys.size() - 3;
  ASSERT_GT(short_terminal.screens_at_keys.size(), typed);
  const Console& editing = short_terminal.screens_at_keys[at_enter];
  EXPECT_NE(editing.RowText(23).find("Quillpost tagline"), std::string::npos) << editing.RowText(23);
  EXPECT_NE(editing.RowText(24).find("hange"), std::string::npos) << editing.RowText(24);
  const ConfigFile saved = LoadConfigFile(Path());
  ASSERT_EQ(saved.record.TaglineCount, 3);
  EXPECT_EQ(saved.record.TaglineTable[2], "Quillpost tagline");
}

// Every page at a new size: drawn again whole (its title on top, its hint
// above the status line on the new last rows, a list as tall as the
// screen allows), and F1 shows the page's keys.
TEST_F(SetupScreensTest, EveryPageIsDrawnAgainAtANewSizeAndF1ShowsItsKeys) {
  Store(SerializeConfig(stored));
  struct Page {
    const char* keys;
    const char* title;
    const char* hint;  // a piece of the hint
    const char* help_title;
    bool fills_height;  // more rows than any screen holds
  };
  const Page pages[] = {
      {"", "Setup: QP-RDR.CFG", "S saves and leaves", " Setup Help ", false},
      {"F", "Setup: Files and names", "Enter changes the value", " Settings Help ", false},
      {"C", "Setup: Colours", "B blink", " Colours Help ", false},
      {"H", "Setup: Hot keys", "Del empties it", " Hot Keys Help ", true},
      {"T", "Setup: Taglines", "Ins adds one", " Taglines Help ", false},
  };
  struct Size {
    int columns, rows;
  };
  for (const Page& page : pages) {
    for (const Size size : {Size{120, 40}, Size{200, 60}, Size{80, 24}}) {
      SCOPED_TRACE(std::string(page.title) + " at " + std::to_string(size.columns) + "x" + std::to_string(size.rows));
      for (const bool with_help : {false, true}) {
        RecordingTerminal resized;
        Program resized_program(system, resized);
        resized.Type(page.keys);
        if (with_help) resized.Key(key::kF1);
        resized.Resize(size.columns, size.rows);
        EXPECT_THROW(RunSetupScreens(resized_program, Path(), LoadConfigFile(Path())), ScriptExhausted);
        const Console& shown = resized.Screen();
        ASSERT_EQ(shown.Height(), size.rows);
        EXPECT_NE(shown.RowText(1).find(page.title), std::string::npos) << shown.RowText(1);
        EXPECT_NE(shown.RowText(size.rows - 1).find(page.hint), std::string::npos) << shown.RowText(size.rows - 1);
        EXPECT_NE(shown.RowText(size.rows).find("No changes"), std::string::npos);
        if (size.rows > 25) {
          EXPECT_EQ(shown.RowText(24).find(page.hint), std::string::npos) << "left from 25 rows";
        }
        if (page.fills_height) {
          EXPECT_NE(TextAt(shown, 2, size.rows - 4, 10), std::string(10, ' ')) << "the list's last row";
        }
        EXPECT_EQ(resized.ScreenText().find(page.help_title) != std::string::npos, with_help);
      }
    }
  }
}

// A resize while a line is typed: the prompt and the line move down to
// the new last rows with the text typed so far, and typing goes on.
TEST_F(SetupScreensTest, ALineBeingTypedFollowsANewSize) {
  Store(SerializeConfig(stored));
  terminal.Type("T").Key(key::kDown).Key(key::kIns).Type("Quill").Resize(120, 40).Type("post");
  terminal.Key(key::kF1).Key(key::kEsc).Key(key::kEnter).Key(key::kEsc).Type("S");
  EXPECT_EQ(RunScreens(), 0);
  EXPECT_EQ(terminal.PendingKeys(), 0u);
  EXPECT_EQ(LoadConfigFile(Path()).record.TaglineTable[2], "Quillpost");
  // The screen as F1 was read: the line on row 39, its prompt above it.
  bool seen = false;
  for (const Console& screen : terminal.screens_at_keys) {
    if (screen.Height() != 40 || screen.RowText(39).find("Quillpost") == std::string::npos) continue;
    seen = true;
    EXPECT_NE(screen.RowText(38).find("Tagline 3: at most 45 characters"), std::string::npos);
    EXPECT_EQ(screen.RowText(24).find("Quill"), std::string::npos);
  }
  EXPECT_TRUE(seen);
  EXPECT_TRUE(terminal.SawText(" Editing Help "));
}

TEST_F(SetupScreensTest, TheColourPreviewFollowsEveryChange) {
  Store(SerializeConfig(stored));
  terminal.Type("C");
  Repeat(key::kDown, 29);  // warning text: a WARNING box in the preview
  terminal.Key(key::kPgDn).Key(key::kEsc).Type("Q").Type("Y");
  RunScreens();
  const Console& before = terminal.screens_at_keys[30];
  const Console& after = terminal.screens_at_keys[31];
  EXPECT_NE(before.RowText(20).find(" WARNING "), std::string::npos);
  // Inside the preview window, text in slot 29: red background, then magenta.
  EXPECT_EQ(before.GetCellColour(22, 21), 0x4F);
  EXPECT_EQ(after.GetCellColour(22, 21), 0x5F);
  EXPECT_NE(after.RowText(19).find("Slot 29 = 5F: White on Magenta"), std::string::npos) << after.RowText(19);
}

TEST_F(SetupScreensTest, UnfitValuesGetAMessageAndChangeNothing) {
  const std::string before = Store(SerializeConfig(stored));
  terminal.Type("F").Key(key::kDown);  // PacketDir
  terminal.Key(key::kEnter);
  Repeat(key::kDel, 80);
  terminal.Type("/" + std::string(63, 'd')).Key(key::kEnter);  // 65 with its '/': too long
  terminal.Key(key::kEnter);                                     // the WARNING
  terminal.Key(key::kEsc);                                       // give up: the old value stays
  terminal.Key(key::kEsc).Type("O");
  terminal.Key(key::kDown).Key(key::kEnter).Type("7").Key(key::kEnter);  // SavePlace 7
  terminal.Key(key::kEnter).Key(key::kEsc).Key(key::kEsc);
  terminal.Type("H").Key(key::kEnter).Type(std::string(73, 'x')).Key(key::kEnter);
  terminal.Key(key::kEnter).Key(key::kEsc).Key(key::kEsc);
  terminal.Type("Q");
  EXPECT_EQ(RunScreens(), 0);
  EXPECT_EQ(terminal.PendingKeys(), 0u);
  EXPECT_EQ(ReadFile(Path()), before);
  EXPECT_TRUE(terminal.SawText("Too long: PacketDir holds at most 63 characters."));
  EXPECT_TRUE(terminal.SawText("SavePlace: give a number from 0 to 2."));
  EXPECT_TRUE(terminal.SawText("Too long: a hot key holds at most 72 characters."));
}

// A number far past any setting's range is refused like any other, and
// the edits made before it are still saved.
TEST_F(SetupScreensTest, AnElevenDigitNumberIsRefusedAndEarlierEditsAreSaved) {
  Store(SerializeConfig(stored));
  ScriptTheChanges();
  terminal.Type("O").Key(key::kDown).Key(key::kEnter).Type("99999999999").Key(key::kEnter);  // SavePlace
  terminal.Key(key::kEnter).Key(key::kEsc).Key(key::kEsc);  // the WARNING, give up, back
  terminal.Type("S");
  EXPECT_EQ(RunScreens(), 0);
  EXPECT_EQ(terminal.PendingKeys(), 0u);
  EXPECT_TRUE(terminal.SawText("SavePlace: give a number from 0 to 2."));
  EXPECT_EQ(ReadFile(Path()), SerializeConfig(Expected()));
}

// Deleting the last tagline while it is the current one makes the one
// before it current: the number never names a tagline that is gone.
TEST_F(SetupScreensTest, DeletingTheLastTaglineMovesTheCurrentOneBack) {
  stored.TaglineTable = {"one", "two", "three"};
  stored.TaglineCount = 3;
  stored.CurrentTagline = 3;
  Store(SerializeConfig(stored));
  terminal.Type("T").Key(key::kDown).Key(key::kDown).Key(key::kDel).Key(key::kEsc).Type("S");
  EXPECT_EQ(RunScreens(), 0);
  EXPECT_EQ(terminal.PendingKeys(), 0u);
  ConfigRecord expected = stored;
  expected.TaglineTable = {"one", "two"};
  expected.TaglineCount = 2;
  expected.CurrentTagline = 2;
  // Byte for byte: reading the file back would hide a number left at 3.
  EXPECT_EQ(ReadFile(Path()), SerializeConfig(expected));
}

TEST_F(SetupScreensTest, TheTaglineTableStopsAtItsLimit) {
  stored.TaglineTable.assign(kTaglineCapacity, "tag");
  stored.TaglineCount = kTaglineCapacity;
  const std::string before = Store(SerializeConfig(stored));
  terminal.Type("T").Key(key::kIns).Key(key::kEnter).Key(key::kEsc).Type("Q");
  RunScreens();
  EXPECT_TRUE(terminal.SawText("The file holds at most 50 taglines."));
  EXPECT_EQ(ReadFile(Path()), before);
}

TEST_F(SetupScreensTest, LeavingWithoutSavingChangesNothing) {
  for (const char* leave : {"QY", "\x1BY"}) {
    SCOPED_TRACE(leave[0] == 'Q' ? "Q" : "Esc");
    const std::string before = Store(SerializeConfig(stored));
    ScriptTheChanges();
    terminal.Type("Q").Type("N");  // asked, and stays
    terminal.Type(leave);
    EXPECT_EQ(RunScreens(), 0);
    EXPECT_EQ(terminal.PendingKeys(), 0u);
    EXPECT_EQ(ReadFile(Path()), before);
    EXPECT_TRUE(terminal.SawText("Leave without saving your changes? (Y/N)"));
  }
}

TEST_F(SetupScreensTest, DamagedOrForeignFilesAreReplacedOnlyWhenTheUserAgrees) {
  const std::string good = SerializeConfig(stored);
  for (const std::string& bad : {good.substr(0, 300), std::string("V9.99 another program's file")}) {
    Store(bad);
    // Saving is refused once (N), then the user leaves.
    terminal.Key(key::kEnter);  // the WARNING about the file
    terminal.Type("S").Type("N").Type("Q");
    EXPECT_EQ(RunScreens(), 0);
    EXPECT_EQ(ReadFile(Path()), bad);
    EXPECT_TRUE(terminal.SawText("replaced only if you save and agree.")) << terminal.texts_at_keys[0];
    // Agreeing replaces it with what the screens show.
    terminal.Key(key::kEnter).Type("S").Type("Y");
    EXPECT_EQ(RunScreens(), 0);
    ConfigRecord read;
    EXPECT_TRUE(ParseConfig(ReadFile(Path()), read));
    EXPECT_EQ(ReadFile(Path()).size(), static_cast<std::size_t>(kConfigFixedSize));
  }
}

TEST_F(SetupScreensTest, AHangUpLeavesWithoutWriting) {
  const std::string before = Store(SerializeConfig(stored));
  ScriptTheChanges();
  terminal.HangUp();
  std::optional<ProgramExit> exit = ExitOf([&] { RunScreens(); });
  ASSERT_TRUE(exit.has_value());
  EXPECT_FALSE(exit->orderly);
  EXPECT_EQ(ReadFile(Path()), before);
}

// The reader's next start uses what was saved: the status line in the new
// colour, the hot key in the F3 window.
TEST(SetupThenReader, TheReaderUsesTheSavedSettingsOnItsNextStart) {
  WholeRun run;
  run.stored.SoundOn = 0;
  qwkgen::PacketSpec contents = qwkgen::SimplePacket(1, 2);
  ASSERT_TRUE(run.WriteMailPacket(contents));
  WriteFile(run.ConfigPath(), SerializeConfig(run.stored));
  {
    RecordingTerminal setup_terminal;
    Program setup(run.system, setup_terminal);
    setup_terminal.Type("C");
    for (int i = 0; i < kStatusSlot; ++i) setup_terminal.Key(key::kDown);
    setup_terminal.Key(key::kPgDn).Type("+").Key(key::kEsc);
    setup_terminal.Type("H").Key(key::kEnd).Key(key::kEnter).Type("echo alt-z").Key(key::kEnter).Key(key::kEsc);
    setup_terminal.Type("S");
    ASSERT_EQ(RunSetupScreens(setup, run.ConfigPath(), LoadConfigFile(run.ConfigPath())), 0);
  }
  ConfigRecord saved;
  ASSERT_TRUE(ParseConfig(ReadFile(run.ConfigPath()), saved));
  EXPECT_EQ(saved.ColourTable[kStatusSlot], 0x41);
  EXPECT_EQ(saved.HotKeyTable[65], "echo alt-z");

  run.terminal.Key(key::kF10).Key(key::kEnter).Key(' ');  // start screen, packet list, counts
  run.terminal.Scan(kScanF3);
  for (int page = 0; page < 6; ++page) run.terminal.Key(key::kPgDn);
  run.terminal.Key(key::kEsc);
  run.terminal.Key(key::kEsc).Key(key::kEsc).Type("E").Key(key::kEsc);
  EXPECT_EQ(run.RunOnStoredFile(), 0);
  EXPECT_EQ(run.terminal.PendingKeys(), 0u);
  // The reader's first key wait: its status line in the saved colour.
  const Console& reader = run.terminal.screens_at_keys[3];
  EXPECT_TRUE(AllAttributes(reader, 1, 25, 79, 0x41));
  EXPECT_NE(run.terminal.texts_at_keys[10].find("echo alt-z"), std::string::npos);
}

}  // namespace
