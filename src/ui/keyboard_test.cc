/*
 * Tests of the key reader that script characters, scan codes, clicks and hang-ups on a rig's
 * terminal and check the codes ReadKey returns. The fixture's rig runs with the program's hooks:
 * hot keys run shell commands and F2, F3, F4 and Ctrl-C are taken before the caller sees them.
 * Those effects are observed through files written in a temporary directory and the terminal's
 * suspension count. The last tests build a bare Program with no hooks to show the same keys
 * arriving raw.
 */
#include "ui/keyboard.h"

#include <gtest/gtest.h>

#include "app/fatal_exit.h"
#include "core/config.h"
#include "testing/recording_terminal.h"
#include "testing/screen_asserts.h"
#include "testing/test_support.h"
#include "ui/keys.h"
#include "ui/window.h"

namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  KeyboardTest() {
    rig.program.config.SoundOn = 0;
    // The temporary directory is where the F2 tests place the qpconfig script and configuration
    // files and where the hot-key commands write.
    rig.program.config.ProgramDir = dir.dir();
    rig.program.WorkDir = dir.path().string();
  }
  int Read() { return ReadKey(rig.program); }
  // A hot key whose command appends its entry number to a file.
  void BindHotKey(int entry) {
    // Each bound command appends its entry number to the file "ran", so the file records both
    // which entries ran and in what order.
    rig.program.config.HotKeyTable[entry] = "echo " + std::to_string(entry) + " >> '" + dir / "ran" + "'";
  }
  std::string HotKeysRun() {
    try {
      // No file means no hot-key command ran, which reads as an empty string.
      return ReadFile(dir / "ran");
    } catch (const std::runtime_error&) {
      return "";
    }
  }
  CurrentDirGuard cwd;
  TempDir dir;
  TestRig rig;
};

TEST_F(KeyboardTest, KeysBecomeKeyCodes) {
  struct Case {
    bool extended;
    int value;  // the character, or the scan code of an extended key
    int code;
  };
  // Extended scans in the table come back as 300 + scan, for example 59 as 359 and 132 as 432.
  // Scans outside the table come back bare and can collide with ordinary characters.
  const Case cases[] = {
      {false, 13, 13},   {false, 27, 27},   {false, 8, 8},     {false, 'a', 'a'}, {false, 0xE1, 0xE1},
      {true, 59, 359},   {true, 68, 368},   {true, 71, 371},   {true, 81, 381},   {true, 132, 432},
      {true, 15, 315},   {true, 83, 383},   {true, 115, 415},  {true, 119, 419},  {true, 63, 363},
      {true, 131, 131},  // Alt-= is not in the table: its bare scan code
      {true, 39, 39},    // Alt-; reads like the apostrophe
      {true, 114, 114},  // Ctrl-PrtSc reads like r
  };
  for (const Case& test : cases) {
    if (test.extended) {
      rig.terminal.Scan(test.value);
    } else {
      rig.terminal.Key(test.value);
    }
    EXPECT_EQ(Read(), test.code) << test.value;
  }
}

// Only a screen of rows to pick takes clicks; every other key wait passes
// over them.
TEST_F(KeyboardTest, ClicksReachOnlyTheScreensThatAskForThem) {
  // ReadKey and ReadKeyOrPaste pass no click target, so the click is skipped and the next key is
  // returned.
  rig.terminal.Click(7, 9).Key('x');
  EXPECT_EQ(Read(), 'x');
  rig.terminal.Click(7, 9).Key('y');
  EXPECT_EQ(ReadKeyOrPaste(rig.program), 'y');
  MouseClick click;
  rig.terminal.Click(7, 9);
  EXPECT_EQ(ReadKeyOrClick(rig.program, click), key::kClick);
  EXPECT_EQ(click.column, 7);
  EXPECT_EQ(click.row, 9);
}

TEST_F(KeyboardTest, PresentsTheConsoleBeforeWaiting) {
  rig.program.console.WriteAt(5, 3, "drawn before the wait");
  rig.terminal.Type("x");
  Read();
  EXPECT_EQ(TextAt(rig.terminal.Screen(), 5, 3, 21), "drawn before the wait");
}

// 84 to 113 map to 0 to 29 and 120 to 129 map to 30 to 39. Alt letters map alphabetically from 40:
// scan 30 is A at 40 and 44 is Z at 65. Function keys and unlisted scans give -1.
TEST(HotKeyEntryTest, ScanCodesMapToEntries) {
  const std::pair<int, int> cases[] = {
      {84, 0},   {93, 9},   {94, 10},  {103, 19}, {104, 20}, {113, 29}, {120, 30}, {128, 38}, {129, 39},
      {30, 40},  {48, 41},  {50, 52},  {44, 65},  {16, 56},  {25, 55},  {38, 51},  {59, -1},  {60, -1},
      {114, -1}, {131, -1}, {15, -1},  {26, -1},  {43, -1},  {83, -1},
  };
  for (auto [scan, entry] : cases) EXPECT_EQ(HotKeyEntryForScan(scan), entry) << scan;
}

TEST(HotKeyEntryTest, EveryEntryHasExactlyOneKey) {
  std::vector<int> keys_per_entry(kHotKeyCount, 0);
  // Every possible byte-sized scan is tried; the three ranges of 30, 10 and 26 codes must cover
  // each entry exactly once.
  for (int scan = 0; scan <= 255; ++scan) {
    const int entry = HotKeyEntryForScan(scan);
    ASSERT_GE(entry, -1) << scan;
    ASSERT_LT(entry, kHotKeyCount) << scan;
    if (entry >= 0) ++keys_per_entry[entry];
  }
  for (int entry = 0; entry < kHotKeyCount; ++entry) EXPECT_EQ(keys_per_entry[entry], 1) << entry;
}

TEST_F(KeyboardTest, HotKeysRunTheirEntryAndAreNeverReturned) {
  BindHotKey(52);
  BindHotKey(9);
  BindHotKey(39);
  // Scans 50, 93 and 129 map to entries 52, 9 and 39. Each command suspends the terminal once, and
  // none of the scans reaches the caller.
  rig.terminal.Scan(50).Scan(93).Scan(129).Type("k");
  EXPECT_EQ(Read(), 'k');
  EXPECT_EQ(HotKeysRun(), "52\n9\n39\n");
  EXPECT_EQ(rig.terminal.suspensions, 3);
}

TEST_F(KeyboardTest, EmptyHotKeyDoesNothing) {
  // Entries 40 and 20 are unbound, so their scans are swallowed without running anything or
  // suspending the terminal.
  rig.terminal.Scan(30).Scan(104).Type("z");
  EXPECT_EQ(Read(), 'z');
  EXPECT_EQ(rig.terminal.suspensions, 0);
}

TEST_F(KeyboardTest, HotKeysScreenKeyOpensTheWindowAndIsNeverReturned) {
  // The F3 window consumes 'x' and Esc, and Esc closes it. F1 is the first key returned, and no
  // window is left open.
  rig.terminal.Scan(key::kScanF3).Type("x").Key(key::kEsc).Key(key::kF1);
  EXPECT_EQ(Read(), key::kF1);
  EXPECT_EQ(rig.terminal.PendingKeys(), 0u);
  EXPECT_EQ(rig.program.windows.Count(), 0);
}

TEST_F(KeyboardTest, InTheSetupProgramOnlyF3ActsAndCtrlCReachesTheCaller) {
  rig.program.SetupMode = true;
  WriteShellScript(dir / "qpconfig", "echo ran > setup-ran\n");
  rig.program.config.HotKeyTable[40] = "echo hot > '" + dir / "hot-ran" + "'";
  rig.system.SetEnv("COMSPEC", "/bin/true");
  // In setup mode the F2, F4 and Alt-A scans are still swallowed by the global-key hook but run
  // nothing. Ctrl-C skips the ctrl_break hook and comes back as 3.
  rig.terminal.Scan(key::kScanF2).Scan(key::kScanF4).Scan(30).Type("\x03");
  EXPECT_EQ(Read(), 3);
  EXPECT_FALSE(std::filesystem::exists(dir / "setup-ran"));
  EXPECT_FALSE(std::filesystem::exists(dir / "hot-ran"));
  EXPECT_EQ(rig.terminal.suspensions, 0);
}

TEST_F(KeyboardTest, SetupKeyRunsTheSetupProgramAndIsNeverReturned) {
  WriteShellScript(dir / "qpconfig", "echo ran > setup-ran\n");
  rig.terminal.Scan(key::kScanF2).Key(key::kF10);
  EXPECT_EQ(Read(), key::kF10);
  EXPECT_EQ(ReadFile(dir / "setup-ran"), "ran\n");
}

TEST_F(KeyboardTest, SetupKeyReloadsTheConfiguration) {
  ConfigRecord changed = rig.program.config;
  changed.SoundOn = 1;
  changed.HotKeyTable[40] = "echo changed";
  WriteFile(dir / "changed.cfg", SerializeConfig(changed));
  // The script replaces the configuration file; the values read back afterwards show it was
  // reloaded after the setup program ran.
  WriteShellScript(dir / "qpconfig", "cp changed.cfg QP-RDR.CFG\n");
  rig.terminal.Scan(key::kScanF2).Type("k");
  EXPECT_EQ(Read(), 'k');
  EXPECT_EQ(rig.program.config.SoundOn, 1);
  EXPECT_EQ(rig.program.config.HotKeyTable[40], "echo changed");
}

TEST_F(KeyboardTest, ShellKeyRunsTheShellAndIsNeverReturned) {
  // COMSPEC names the shell that F4 starts; running it suspends the terminal.
  rig.system.SetEnv("COMSPEC", "true");
  rig.terminal.Scan(key::kScanF4).Type("s");
  EXPECT_EQ(Read(), 's');
  EXPECT_GE(rig.terminal.suspensions, 1);
}

TEST(ShellKeyTest, TheScreenComesBackAsItWas) {
  TempDir dir;
  CurrentDirGuard cwd;
  System system;
  RecordingTerminal terminal;
  Program program(system, terminal);
  InstallRunHooks(program);
  program.config.SoundOn = 0;
  program.WorkDir = dir.path().string();
  system.SetEnv("COMSPEC", "true");
  FillWithPattern(program.console);
  ASSERT_EQ(OpenWindow(program, 20, 5, 60, 15, 1, " Form ", 0x1E, 0x1F, 0x1A), 0);
  program.console.SetAttribute(0x4E);
  program.console.GotoXY(7, 3);
  terminal.Scan(key::kScanF4).Type("s");

  EXPECT_EQ(ReadKey(program), 's');

  // One presented screen is recorded for each key read, the F4 read and the 's' read. They must
  // match cell for cell, and the window, cursor and attribute must be as they were before F4.
  ASSERT_EQ(terminal.screens_at_keys.size(), 2u);
  EXPECT_EQ(terminal.screens_at_keys[1].Cells(), terminal.screens_at_keys[0].Cells());
  EXPECT_EQ(program.console.Window().left, 21);
  EXPECT_EQ(program.console.Window().top, 6);
  EXPECT_EQ(program.console.WhereX(), 7);
  EXPECT_EQ(program.console.WhereY(), 3);
  EXPECT_EQ(program.console.Attribute(), 0x4E);
}

TEST_F(KeyboardTest, CtrlCAnsweredNoAsksAndGoesOn) {
  rig.terminal.Key(3);
  // With no key left the question box is on the presented screen.
  EXPECT_THROW(Read(), ScriptExhausted);
  EXPECT_NE(rig.terminal.ScreenText().find("You pressed Ctrl-C. Do you wish to exit? [Y/N]"), std::string::npos);

  TestRig fresh;
  fresh.program.config.SoundOn = 0;
  // While the question is open, 'x' is ignored and 'n' answers no. The question window is closed
  // again and the Enter queued after it is returned.
  fresh.terminal.Key(3).Type("xn").Key(key::kEnter);
  EXPECT_EQ(ReadKey(fresh.program), key::kEnter);
  EXPECT_EQ(fresh.program.windows.Count(), 0);
}

TEST_F(KeyboardTest, CtrlCAnsweredYesEndsTheRun) {
  rig.terminal.Key(3).Type("y");
  std::optional<ProgramExit> exit = ExitOf([&] { Read(); });
  ASSERT_TRUE(exit.has_value()) << "the run did not end";
  // Answering yes ends the run with exit code 7, marked orderly.
  EXPECT_EQ(exit->code, 7);
  EXPECT_TRUE(exit->orderly);
}

TEST_F(KeyboardTest, HangUpEndsTheRunInOrder) {
  rig.terminal.HangUp();
  // With the rig's hooks, the hang-up hook ends the run itself, so the exit is orderly. In the
  // hookless test below, only LeaveProgram's own throw runs, and that exit is not orderly.
  std::optional<ProgramExit> exit = ExitOf([&] { Read(); });
  ASSERT_TRUE(exit.has_value()) << "the run did not end";
  EXPECT_EQ(exit->code, 7);
  EXPECT_TRUE(exit->orderly);
}

TEST_F(KeyboardTest, PausePresentsAndSleeps) {
  rig.program.console.WriteAt(1, 1, "shown");
  Pause(rig.program, 1000);
  // Pause presents the console first, so the text is on the terminal's screen, then sleeps for the
  // given milliseconds.
  EXPECT_EQ(rig.terminal.pauses, std::vector<int>{1000});
  EXPECT_EQ(TextAt(rig.terminal.Screen(), 1, 1, 5), "shown");
}

}  // namespace

namespace {

// A scripted terminal that reports its queued keys as typed ahead.
class TypeAheadTerminal : public ScriptedTerminal {
 public:
  // DiscardWaitingKeys reads only while KeyWaiting is true, so this terminal makes every queued
  // key count as typed ahead.
  bool KeyWaiting() override { return PendingKeys() > 0; }
};

// A screen tested on its own has no hooks: the global keys are ordinary
// keys for it, and a hang-up ends the run without any clean-up.
TEST(KeyboardWithoutHooksTest, GlobalKeysReachTheCallerAndAHangUpEndsAtOnce) {
  System system;
  ScriptedTerminal terminal;
  Program program(system, terminal);
  program.config.HotKeyTable[40] = "echo never";
  terminal.Key(3).Scan(key::kScanF2).Scan(key::kScanF3).Scan(key::kScanF4).Scan(30).HangUp();
  // Without hooks, Ctrl-C comes back as 3 and the F2, F3 and F4 scans, which are outside the
  // extended table, come back bare. Scan 30 comes back as 30 although entry 40 is bound, and
  // nothing suspends the terminal.
  EXPECT_EQ(ReadKey(program), 3);
  EXPECT_EQ(ReadKey(program), key::kScanF2);
  EXPECT_EQ(ReadKey(program), key::kScanF3);
  EXPECT_EQ(ReadKey(program), key::kScanF4);
  EXPECT_EQ(ReadKey(program), 30);
  EXPECT_EQ(terminal.suspensions, 0);
  std::optional<ProgramExit> exit = ExitOf([&] { ReadKey(program); });
  ASSERT_TRUE(exit.has_value()) << "the run did not end";
  EXPECT_EQ(exit->code, 7);
  EXPECT_FALSE(exit->orderly);
}

TEST(DiscardWaitingKeysTest, TypedAheadKeysAreDropped) {
  System system;
  TypeAheadTerminal terminal;
  Program program(system, terminal);
  terminal.Type("abc").Key(key::kF1);
  // All three characters and the F1 key are dropped, leaving the script empty.
  DiscardWaitingKeys(program);
  EXPECT_EQ(terminal.PendingKeys(), 0u);
}

}  // namespace
