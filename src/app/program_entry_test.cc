/*
 * Tests the program's entry point at two levels: ApplySwitches on a loaded Program, and whole
 * RunProgram runs driven by a RecordingTerminal's queued keys inside a temporary directory tree.
 * Switch tests share one TestRig, and most of them come from a table of rows that each store a
 * starting value, apply some words and compare the setting afterwards. RunProgramTest builds prog,
 * start and packets directories and makes start the current directory. It points QPRDR at prog,
 * writes the stored configuration just before each run and parses it back afterwards.
 * PacketRunTest adds packets built by the generator and the keys that walk one opened packet to
 * the main menu. The checks look at the exit status, the text and screens recorded at each key
 * read, the files left behind and the current directory after the run.
 */
#include "app/program_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/exit_code.h"
#include "core/file_places.h"
#include "exec/setup_program.h"
#include "packet/program.h"
#include "qwkgen/packet_writer.h"
#include "testing/recording_terminal.h"
#include "testing/screen_asserts.h"
#include "testing/test_support.h"
#include "ui/keys.h"

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------
// Command-line switches.

class SwitchTest : public testing::Test {
 protected:
  // Declared before the two references below, because members initialise in declaration order and
  // the references bind to rig's members.
  TestRig rig;
  Program& program = rig.program;
  ConfigRecord& config = rig.program.config;
};

// A setting read and written as a number, whether the configuration keeps
// it or it is one of the run's own switches.
struct SettingRef {
  // Get and Set use number when it is non-null and otherwise go through flag, so each SettingRef
  // built below sets exactly one of the two.
  int* number = nullptr;
  bool* flag = nullptr;
  // A flag reads as 0 or 1, so flag and number settings compare against the same integer before
  // and after values.
  int Get() const { return number != nullptr ? *number : static_cast<int>(*flag); }
  // Any nonzero value turns a flag on: Set(2) stores true, and Get then returns 1.
  void Set(int value) const {
    if (number != nullptr) {
      *number = value;
    } else {
      *flag = value != 0;
    }
  }
};

// One table row. name becomes the test's name suffix, so it may hold only letters, digits and
// underscores. before is stored through setting, args are applied, and after is the value
// expected.
struct SwitchCase {
  const char* name;
  std::vector<std::string> args;
  // Called twice per case, before and after ApplySwitches, and each call rebuilds the pointers
  // into the same program.
  std::function<SettingRef(Program&)> setting;
  int before;
  int after;
};

class SwitchRules : public SwitchTest, public testing::WithParamInterface<SwitchCase> {};

// The starting value is written first because several switches toggle or step from the loaded
// value rather than set a fixed one.
TEST_P(SwitchRules, ActOnTheLoadedValue) {
  const SwitchCase& c = GetParam();
  c.setting(program).Set(c.before);
  ApplySwitches(program, c.args);
  EXPECT_EQ(c.setting(program).Get(), c.after);
}

// Most accessors point into the configuration that is written back to disk. EraseWork, QuickEntry
// and SysopMode are the Program's own members for this run.
SettingRef AutoTagline(Program& p) { return {.number = &p.config.AutoTagline}; }
SettingRef HeaderFormWhen(Program& p) { return {.number = &p.config.HeaderFormWhen}; }
SettingRef SoundOn(Program& p) { return {.number = &p.config.SoundOn}; }
SettingRef ReadDirection(Program& p) { return {.number = &p.config.ReadDirection}; }
SettingRef EraseWork(Program& p) { return {.flag = &p.EraseWork}; }
SettingRef QuoteHeader(Program& p) { return {.number = &p.config.QuoteHeader}; }
SettingRef ShowCounts(Program& p) { return {.number = &p.config.ShowCounts}; }
SettingRef SavePlace(Program& p) { return {.number = &p.config.SavePlace}; }
SettingRef PersonalAlert(Program& p) { return {.number = &p.config.PersonalAlert}; }
SettingRef RepliesInPacket(Program& p) { return {.number = &p.config.RepliesInPacket}; }
SettingRef QuickEntry(Program& p) { return {.flag = &p.QuickEntry}; }
SettingRef ReadAll(Program& p) { return {.number = &p.config.ReadAll}; }
SettingRef SysopMode(Program& p) { return {.flag = &p.SysopMode}; }
SettingRef UnpackReplies(Program& p) { return {.number = &p.config.UnpackReplies}; }
SettingRef DirectVideo(Program& p) { return {.number = &p.config.DirectVideo}; }
SettingRef WipeWork(Program& p) { return {.number = &p.config.WipeWork}; }

// Rows show toggles (-a turns 1 into 0 and 0 into 1; -e twice goes 1, 0, 1) next to setters (-S
// twice stays 1). -d steps: 3 goes to 2, 0 goes to 3, and -dd from 0 goes 0, 3, 2. In -AB the
// later B wins and gives 0. The last four rows show that a word without a leading dash, a lone
// dash or an empty word leaves the setting as it was.
INSTANTIATE_TEST_SUITE_P(
    Table, SwitchRules,
    testing::Values(SwitchCase{"a_on", {"-a"}, AutoTagline, 1, 0}, SwitchCase{"a_off", {"-a"}, AutoTagline, 0, 1},
                    SwitchCase{"A", {"-A"}, HeaderFormWhen, 2, 1}, SwitchCase{"B", {"-B"}, HeaderFormWhen, 2, 0},
                    SwitchCase{"AB", {"-AB"}, HeaderFormWhen, 2, 0}, SwitchCase{"b", {"-b"}, SoundOn, 1, 0},
                    SwitchCase{"d_forward", {"-d"}, ReadDirection, 3, 2},
                    SwitchCase{"d_twice", {"-d", "-d"}, ReadDirection, 3, 2},
                    SwitchCase{"d_zero", {"-d"}, ReadDirection, 0, 3},
                    SwitchCase{"d_zero_twice", {"-dd"}, ReadDirection, 0, 2},
                    SwitchCase{"e", {"-e"}, EraseWork, 1, 0}, SwitchCase{"ee", {"-ee"}, EraseWork, 1, 1},
                    SwitchCase{"h", {"-h"}, QuoteHeader, 0, 1}, SwitchCase{"i", {"-i"}, ShowCounts, 1, 0},
                    SwitchCase{"m_ask", {"-m"}, SavePlace, 2, 0}, SwitchCase{"m_never", {"-m"}, SavePlace, 0, 1},
                    SwitchCase{"n", {"-n"}, PersonalAlert, 1, 0}, SwitchCase{"p_ask", {"-p"}, RepliesInPacket, 2, 0},
                    SwitchCase{"q", {"-q"}, QuickEntry, 0, 1}, SwitchCase{"r", {"-r"}, ReadAll, 0, 1},
                    SwitchCase{"S", {"-S"}, SysopMode, 0, 1}, SwitchCase{"SS", {"-S", "-S"}, SysopMode, 0, 1},
                    SwitchCase{"u_dated", {"-u"}, UnpackReplies, 3, 0}, SwitchCase{"u_off", {"-u"}, UnpackReplies, 0, 1},
                    SwitchCase{"v", {"-v"}, DirectVideo, 1, 0}, SwitchCase{"w", {"-w"}, WipeWork, 1, 0},
                    SwitchCase{"stop_at_plain_word", {"file", "-a"}, AutoTagline, 1, 1},
                    SwitchCase{"stop_after_plain_word", {"-b", "x", "-b"}, SoundOn, 1, 0},
                    SwitchCase{"lone_dash", {"-"}, SoundOn, 1, 1},
                    SwitchCase{"empty_word_stops", {"", "-b"}, SoundOn, 1, 1}),
    [](const testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

// Every letter in one dashed word is applied, not just the first.
TEST_F(SwitchTest, OneWordCarriesSeveralLetters) {
  config.AutoTagline = 1;
  config.SoundOn = 1;
  ApplySwitches(program, {"-ab"});
  EXPECT_EQ(config.AutoTagline, 0);
  EXPECT_EQ(config.SoundOn, 0);
}

// -P also clears EraseWork and WipeWork, so the work directory that P reads is neither erased nor
// removed.
TEST_F(SwitchTest, UseWorkAsIsAlsoStopsErasingAndWiping) {
  program.EraseWork = 1;
  config.WipeWork = 1;
  ApplySwitches(program, {"-P"});
  EXPECT_EQ(program.UseWorkAsIs, 1);
  EXPECT_EQ(program.EraseWork, 0);
  EXPECT_EQ(config.WipeWork, 0);
}

// -F sets a flag and also overwrites TaglineMark with a fixed text.
TEST_F(SwitchTest, PlainTaglineMarkReplacesTheSquares) {
  ApplySwitches(program, {"-F"});
  EXPECT_EQ(program.PlainTaglineMark, 1);
  EXPECT_EQ(program.TaglineMark, " * QP 1.38 *");
}

// -v changes both the configuration value and the live console field, so the run's screen sees the
// change at once.
TEST_F(SwitchTest, DirectVideoSwitchReachesTheConsole) {
  config.DirectVideo = 1;
  program.console.direct_video = true;
  ApplySwitches(program, {"-v"});
  EXPECT_FALSE(program.console.direct_video);
}

// The first word mixes unrecognised letters, a second dash, punctuation, a digit, a slash and a
// high byte. The configuration must serialise identically afterwards. fresh_values is a Program
// built on the same system and terminal, and it supplies the defaults that EraseWork and
// TaglineMark must still hold.
TEST_F(SwitchTest, UnknownLettersAndOtherCharactersChangeNothing) {
  const std::string before = SerializeConfig(config);
  const Program fresh_values(rig.system, rig.terminal);
  ApplySwitches(program, {"-CDEGHIJKLMNOQRTUVWXYZcfgjklostxyz-!9/\xFE", "-xyz"});
  EXPECT_EQ(SerializeConfig(config), before);
  EXPECT_EQ(program.EraseWork, fresh_values.EraseWork);
  EXPECT_EQ(program.QuickEntry, 0);
  EXPECT_EQ(program.UseWorkAsIs, 0);
  EXPECT_EQ(program.SysopMode, 0);
  EXPECT_EQ(program.PlainTaglineMark, 0);
  EXPECT_EQ(program.TaglineMark, fresh_values.TaglineMark);
}

// ---------------------------------------------------------------------------
// Whole runs, in-process: a start directory (the current directory), a
// program directory with the configuration, and a packet directory.

class RunProgramTest : public testing::Test {
 protected:
  // rows goes to the RecordingTerminal. The body runs after every member is built, so the
  // directory changes happen after keep_directory exists.
  explicit RunProgramTest(int rows = 25) : terminal(rows) {
    fs::create_directories(root.path() / "prog");
    fs::create_directories(root.path() / "start");
    fs::create_directories(root.path() / "packets");
    fs::current_path(root.path() / "start");
    // QPRDR names the program directory, with a trailing slash. Tests that unset it exercise the
    // start-directory and XDG lookups instead.
    system.SetEnv("QPRDR", ProgDir());
    // Stored with a trailing slash; the no-mail messages are compared against exactly this text.
    stored.PacketDir = root.dir() + "packets/";
    // Archive commands in the stored configuration; the packets PacketRunTest makes are zip
    // archives.
    stored.ZipExtract = "unzip -o -j -qq";
    stored.ZipAdd = "zip -j -q";
  }

  std::string ProgDir() const { return root.dir() + "prog/"; }
  std::string StartDir() const { return (root.path() / "start").string(); }
  std::string WorkDir() const { return (root.path() / "start" / "WORK").string(); }

  // Writes stored afresh on every call, so changes to stored must come before Run. Tests that need
  // no configuration in prog, or one elsewhere, call RunProgram directly.
  int Run(const std::vector<std::string>& args = {}) {
    WriteFile(ProgDir() + "QP-RDR.CFG", SerializeConfig(stored));
    return RunProgram(args, system, terminal);
  }
  // A failed parse is reported but not fatal; the default record is returned and later checks then
  // fail on their values.
  ConfigRecord StoredAfterwards() const {
    ConfigRecord config;
    EXPECT_TRUE(ParseConfig(ReadFile(ProgDir() + "QP-RDR.CFG"), config));
    return config;
  }
  bool InDirectory(const std::string& dir) const { return fs::equivalent(fs::current_path(), dir); }
  // A file the packet list shows; it is never opened unless chosen.
  void AddPacketFile(const std::string& name) { WriteFile(root.dir() + "packets/" + name, "PK not really"); }

  // root is declared first, so the tree exists before the directory guard, system and terminal are
  // built.
  TempDir root;
  CurrentDirGuard keep_directory;
  System system;
  RecordingTerminal terminal;
  ConfigRecord stored;
};

// -bm toggles SoundOn from 1 to 0 and steps SavePlace from 2 to 0, the same as the table rows b
// and m_ask. The check on StoredAfterwards shows both reach the file on disk even though the run
// ends with no mail.
TEST_F(RunProgramTest, NoMailEndsWithOneAndWritesTheSwitchesBack) {
  stored.SoundOn = 1;
  stored.SavePlace = 2;
  terminal.Key(key::kF10).Key(key::kEnter);

  EXPECT_EQ(Run({"-bm"}), 1);

  EXPECT_TRUE(terminal.SawText("There is no Mail to be found."));
  EXPECT_TRUE(terminal.SawText("WARNING"));
  // The folder that was searched, in the box and after the run.
  EXPECT_TRUE(terminal.SawText("Looked in " + root.dir() + "packets/"));
  EXPECT_NE(terminal.kept_after_exit.find("There is no Mail to be found in " + root.dir() + "packets/"),
            std::string::npos)
      << terminal.kept_after_exit;
  // Zero pending keys shows the run read both queued keys and no more.
  EXPECT_EQ(terminal.PendingKeys(), 0u);
  const ConfigRecord after = StoredAfterwards();
  EXPECT_EQ(after.SoundOn, 0);
  EXPECT_EQ(after.SavePlace, 0);
  // Code 1 erases the work directory and, with WipeWork on, removes it.
  EXPECT_FALSE(fs::exists(WorkDir()));
  EXPECT_TRUE(InDirectory(StartDir()));
}

// texts_at_keys holds one text per key read. Keys 0, 1, 2 and 4 (Esc, q, F1 and the first Enter)
// were read on the plain start screen. Key 3, the Esc, was read over the help from F1, and key 5
// was read over the no-mail box.
TEST_F(RunProgramTest, EscAndLettersOnTheStartScreenDoNothingF1HelpsAndEnterContinues) {
  terminal.Key(key::kEsc).Type("q").Key(key::kF1).Key(key::kEsc).Key(key::kEnter).Key(key::kEnter);
  EXPECT_EQ(Run(), 1);
  ASSERT_EQ(terminal.texts_at_keys.size(), 6u);
  for (int i : {0, 1, 2, 4}) {
    EXPECT_NE(terminal.texts_at_keys[i].find("Press Enter or F10 to Continue"), std::string::npos) << i;
    EXPECT_EQ(terminal.texts_at_keys[i].find("WARNING"), std::string::npos) << i;
    EXPECT_EQ(terminal.texts_at_keys[i].find("<Ctrl-C> - Leave the program"), std::string::npos) << i;
  }
  // F1 showed the start screen's keys.
  EXPECT_NE(terminal.texts_at_keys[3].find("<Enter>, <Space> or <F10> - Continue"), std::string::npos);
  EXPECT_NE(terminal.texts_at_keys[3].find("<Ctrl-C> - Leave the program"), std::string::npos);
  EXPECT_NE(terminal.texts_at_keys[5].find("There is no Mail to be found."), std::string::npos);
}

// The screen is the terminal's size from 80 x 24 up; a terminal that
// reports less gets an 80 x 24 screen, one that reports absurdly much is
// drawn on in part.
TEST_F(RunProgramTest, ScreenFollowsTheTerminalFrom80x24) {
  // Each case gets its own terminal and a freshly written configuration. The screen is taken at
  // the first key read. Worked values: 20 rows become 24, 60 columns become 80, and 10000 by 10000
  // is capped at 256 rows and 512 columns.
  struct Case {
    int rows, columns, expected_rows, expected_columns;
  };
  for (const Case& c : {Case{60, 200, 60, 200}, Case{20, 80, 24, 80}, Case{43, 80, 43, 80}, Case{24, 60, 24, 80},
                        Case{10000, 10000, 256, 512}}) {
    RecordingTerminal sized(c.rows, c.columns);
    sized.Key(key::kF10).Key(key::kEnter);
    WriteFile(ProgDir() + "QP-RDR.CFG", SerializeConfig(stored));
    EXPECT_EQ(RunProgram({}, system, sized), 1);
    ASSERT_FALSE(sized.screens_at_keys.empty());
    const Console& start_screen = sized.screens_at_keys.front();
    EXPECT_EQ(start_screen.Height(), c.expected_rows) << c.rows;
    EXPECT_EQ(start_screen.Width(), c.expected_columns) << c.columns;
    EXPECT_EQ(start_screen.GetCursorShape(), CursorShape::kHidden);
    // Puts the current directory back before the next case, because a run can leave it elsewhere.
    fs::current_path(StartDir());
  }
}

// Key 3 is Ctrl-C. After N the start screen comes back cell for cell the same as the screen at the
// first key.
TEST_F(RunProgramTest, CtrlCAnsweredNoReturnsToTheStartScreen) {
  terminal.Key(3).Type("N").Key(key::kF10).Key(key::kEnter);
  EXPECT_EQ(Run(), 1);
  ASSERT_GE(terminal.screens_at_keys.size(), 3u);
  EXPECT_NE(terminal.texts_at_keys[1].find("You pressed Ctrl-C."), std::string::npos);
  EXPECT_EQ(terminal.screens_at_keys[2].Cells(), terminal.screens_at_keys[0].Cells());
}

// A Ctrl-C answered Y ends with status 7 and leaves the current directory in WORK with its
// leftover file. The -b toggle is still written to the stored configuration.
TEST_F(RunProgramTest, CtrlCAnsweredYesEndsWithSevenKeepsWorkAndWritesTheConfiguration) {
  AddPacketFile("DEMO.QWK");
  fs::create_directories(WorkDir());
  WriteFile(WorkDir() + "/LEFTOVER.TXT", "kept");
  stored.SoundOn = 1;
  terminal.Key(key::kF10).Key(3).Type("Y");  // Ctrl-C in the packet list

  EXPECT_EQ(Run({"-b"}), 7);

  EXPECT_TRUE(fs::exists(WorkDir() + "/LEFTOVER.TXT"));
  EXPECT_TRUE(InDirectory(WorkDir()));
  EXPECT_EQ(StoredAfterwards().SoundOn, 0);
}

// With WipeWork off, the normal end leaves WORK in place. Both packet names appear in the list
// whatever order their files were written in.
TEST_F(RunProgramTest, EscInThePacketListEndsNormally) {
  AddPacketFile("ZETA.QWK");
  AddPacketFile("ALPHA.QWK");
  stored.WipeWork = 0;
  terminal.Key(key::kF10).Key(key::kEsc);

  EXPECT_EQ(Run(), 0);

  EXPECT_TRUE(terminal.SawText("ALPHA"));
  EXPECT_TRUE(terminal.SawText("ZETA"));
  EXPECT_TRUE(fs::is_directory(WorkDir()));
  EXPECT_TRUE(InDirectory(StartDir()));
}

// No QP-RDR.CFG exists in prog here, so RunProgram is called directly. The setup script copies a
// prepared file into place, and -h then toggles its QuoteHeader of 1 to 0.
TEST_F(RunProgramTest, WithoutAConfigurationTheSetupProgramWritesOne) {
  ConfigRecord from_setup;
  from_setup.PacketDir = root.dir() + "packets/";
  from_setup.QuoteHeader = 1;
  WriteFile(ProgDir() + "PREPARED.CFG", SerializeConfig(from_setup));
  WriteShellScript(ProgDir() + kSetupProgramName, "cp PREPARED.CFG QP-RDR.CFG\n");
  terminal.Key(key::kF10).Key(key::kEnter);

  EXPECT_EQ(RunProgram({"-h"}, system, terminal), 1);

  EXPECT_TRUE(terminal.SawText("Press Enter or F10 to Continue"));
  EXPECT_TRUE(terminal.SawText("There is no Mail to be found."));
  EXPECT_EQ(StoredAfterwards().QuoteHeader, 0);  // the setup program's 1, toggled
  EXPECT_TRUE(InDirectory(StartDir()));
}

// A configuration in the start directory is used without QPRDR. WORK is made beside it, and
// neither the home directory nor prog gets a file.
TEST_F(RunProgramTest, AConfigurationInTheStartDirectoryKeepsEverythingThere) {
  system.UnsetEnv("QPRDR");
  system.SetEnv("HOME", root.dir() + "home");
  fs::create_directories(root.path() / "home");
  stored.WipeWork = 0;
  WriteFile(StartDir() + "/QP-RDR.CFG", SerializeConfig(stored));
  terminal.Key(key::kEnter).Key(key::kEnter);

  EXPECT_EQ(RunProgram({}, system, terminal), 1);

  EXPECT_TRUE(fs::is_directory(WorkDir()));
  EXPECT_TRUE(fs::is_empty(root.path() / "home")) << "no XDG folder is made";
  EXPECT_TRUE(fs::is_empty(ProgDir()));
}

// With neither QPRDR nor a configuration in the start directory, the configuration comes from
// HOME/.config/quillpost, WORK goes under HOME/.cache/quillpost, and HOME/.local/share/quillpost
// is made. A ProgramDir inside the file does not send anything to prog.
TEST_F(RunProgramTest, WithoutQprdrOrAConfigurationHereTheXdgFoldersAreUsed) {
  system.UnsetEnv("QPRDR");
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) system.UnsetEnv(name);
  system.SetEnv("HOME", root.dir() + "home");
  const std::string config_dir = root.dir() + "home/.config/quillpost/";
  fs::create_directories(config_dir);
  stored.WipeWork = 0;
  stored.SoundOn = 1;
  // A file brought from another program directory still belongs here.
  stored.ProgramDir = ProgDir();
  WriteFile(config_dir + "QP-RDR.CFG", SerializeConfig(stored));
  terminal.Key(key::kEnter).Key(key::kEnter);

  EXPECT_EQ(RunProgram({"-b"}, system, terminal), 1);
  EXPECT_TRUE(fs::is_empty(ProgDir()));

  EXPECT_TRUE(fs::is_directory(root.dir() + "home/.cache/quillpost/WORK"));
  EXPECT_TRUE(fs::is_directory(root.dir() + "home/.local/share/quillpost"));
  ConfigRecord after;
  ASSERT_TRUE(ParseConfig(ReadFile(config_dir + "QP-RDR.CFG"), after));
  EXPECT_EQ(after.SoundOn, 0) << "written back where it was read";
  EXPECT_TRUE(fs::is_empty(StartDir()));

  // A variable that names a file: the reason, its own status, nothing read.
  RecordingTerminal refused;
  // A variable naming a plain file stops the run before any screen is drawn: it returns the
  // kNoFolders status and prints one line naming the variable.
  WriteFile(root.dir() + "a-file", "");
  system.SetEnv("XDG_CACHE_HOME", root.dir() + "a-file");
  fs::current_path(StartDir());
  EXPECT_EQ(RunProgram({}, system, refused), ExitStatus(ExitCode::kNoFolders));
  EXPECT_NE(refused.kept_after_exit.find("qprdr: XDG_CACHE_HOME: cannot make the folder"), std::string::npos) << refused.kept_after_exit;
  EXPECT_TRUE(refused.texts_at_keys.empty());
}

// Only one key is queued. When the script runs out, ScriptExhausted propagates through RunProgram
// instead of being turned into an exit status.
TEST_F(RunProgramTest, ScriptThatRunsOutIsNotTakenForAnExit) {
  terminal.Key(key::kEnter);
  WriteFile(ProgDir() + "QP-RDR.CFG", SerializeConfig(stored));
  EXPECT_THROW(RunProgram({}, system, terminal), ScriptExhausted);
}

// ---------------------------------------------------------------------------
// Whole runs on packets made by the generator.

class PacketRunTest : public RunProgramTest {
 protected:
  // An ASSERT failure here ends only this helper, so the test goes on running and fails later on
  // its own checks.
  void MakePacket(const std::string& name, const qwkgen::PacketSpec& contents = qwkgen::SimplePacket(2, 3)) {
    ASSERT_TRUE(qwkgen::WritePacket(contents, root.dir() + "packets", name, qwkgen::ArchiveMethod::kZip));
  }
  // Through one opened packet: the message count screen, the reader and
  // the conference list, to the main menu.
  void ReadToTheMainMenu() { terminal.Key(key::kEnter).Key(key::kEsc).Key(key::kEsc); }
  // Checks row 12 + index from column 1 across 28 cells for one attribute; row 12 is the first
  // packet's row.
  bool PacketHighlighted(const Console& screen, int index) const {
    return AllAttributes(screen, 1, 12 + index, 28, 0x70);
  }
};

// With -e the work directory stays, holding the unpacked CONTROL.DAT and the reply file. That file
// is "DEMO" padded with 124 spaces to 128 bytes.
TEST_F(PacketRunTest, OpensAPacketReachesTheMainMenuAndEscInTheListEndsWithZero) {
  MakePacket("DEMO");
  terminal.Key(key::kF10).Key(key::kEnter);
  ReadToTheMainMenu();
  terminal.Key(key::kEsc);  // main menu: leave the packet
  terminal.Key(key::kEsc);  // packet list: end the run

  EXPECT_EQ(Run({"-e"}), 0);

  EXPECT_EQ(terminal.PendingKeys(), 0u);
  EXPECT_TRUE(terminal.SawText("Message Count"));
  EXPECT_TRUE(terminal.SawText("Message 1 of conference 0."));
  EXPECT_TRUE(terminal.SawText("Use cursor keys, or B, E, F, M, N, S, or U"));
  // Switch e kept the work directory: the packet and the reply file are there.
  EXPECT_TRUE(InDirectory(WorkDir()));
  EXPECT_TRUE(fs::exists(WorkDir() + "/CONTROL.DAT"));
  EXPECT_EQ(ReadFile(WorkDir() + "/DEMO.MSG"), "DEMO" + std::string(124, ' '));
  // The board's name is gone from the status line once the packet is closed.
  EXPECT_EQ(terminal.texts_at_keys.back().find("Quillpost Demo BBS"), std::string::npos);
}

// The list is found by its "Mail Packets" title and appears three times: at the start, after ALPHA
// and after BETA. Its highlight moves from packet 0 to packet 1 and wraps back to 0.
TEST_F(PacketRunTest, AfterAPacketTheNextOneIsHighlightedAndTheListWraps) {
  MakePacket("ALPHA");
  MakePacket("BETA");
  terminal.Key(key::kF10).Key(key::kEnter);
  ReadToTheMainMenu();
  terminal.Type("E");  // Exit & save replies
  terminal.Key(key::kEnter);
  ReadToTheMainMenu();
  terminal.Key(key::kEsc).Key(key::kEsc);

  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(terminal.PendingKeys(), 0u);

  std::vector<const Console*> lists;
  for (std::size_t i = 0; i < terminal.screens_at_keys.size(); ++i) {
    if (terminal.texts_at_keys[i].find("Mail Packets") != std::string::npos) lists.push_back(&terminal.screens_at_keys[i]);
  }
  ASSERT_EQ(lists.size(), 3u);
  EXPECT_TRUE(PacketHighlighted(*lists[0], 0));
  EXPECT_TRUE(PacketHighlighted(*lists[1], 1));
  EXPECT_TRUE(PacketHighlighted(*lists[2], 0));
  // Both packets were read: normal end erased and removed the work directory.
  EXPECT_FALSE(fs::exists(WorkDir()));
  EXPECT_TRUE(InDirectory(StartDir()));
}

// All five files are copied from prog into WORK. Files of the first three kinds are taken out of
// WORK again and remain in prog unchanged, while EXTRA.KBS and EXTRA.MSS stay only as copies in
// WORK.
TEST_F(PacketRunTest, CompanionFilesComeInAndTheFirstThreeKindsGoBack) {
  MakePacket("DEMO");
  for (const char* name : {"KVTEST.CFG", "KVMAINT.SCR", "TAGFILE.PTR", "EXTRA.KBS", "EXTRA.MSS"}) {
    WriteFile(ProgDir() + name, name);
  }
  terminal.Key(key::kF10).Key(key::kEnter);
  ReadToTheMainMenu();
  terminal.Key(key::kEsc).Key(key::kEsc);

  EXPECT_EQ(Run({"-e"}), 0);

  for (const char* name : {"KVTEST.CFG", "KVMAINT.SCR", "TAGFILE.PTR"}) {
    EXPECT_FALSE(fs::exists(WorkDir() + "/" + name)) << name << " was not taken back";
    EXPECT_EQ(ReadFile(ProgDir() + name), name);
  }
  for (const char* name : {"EXTRA.KBS", "EXTRA.MSS"}) {
    EXPECT_EQ(ReadFile(WorkDir() + "/" + name), name) << name << " was not copied in or was taken back";
  }
}

// Files of the companion's names that came with the packet never replace
// the user's: the user's copies are what the work directory holds, and
// only they and what the companion program writes during the session go
// back. A link in the packet under such a name is never written through.
TEST_F(PacketRunTest, CompanionFilesFromThePacketNeverReachTheProgramDirectory) {
  // The lowercase tagfile.ptr checks that names from the packet match whatever their case.
  // KVBOARD.CFG and KVMAINT.SCR exist only in the packet.
  qwkgen::PacketSpec packet = qwkgen::SimplePacket(2, 3);
  packet.door_files = {{"KVTEST.CFG", "from the board"}, {"tagfile.ptr", "from the board"},
                       {"KVBOARD.CFG", "from the board"}, {"KVMAINT.SCR", "from the board"}};
  MakePacket("DEMO", packet);
  WriteFile(ProgDir() + "KVTEST.CFG", "mine");
  WriteFile(ProgDir() + "TAGFILE.PTR", "mine");
  // The companion program, run from a hot key, changes one file and
  // writes a new one (a hot-key line holds at most 72 characters).
  stored.HotKeyTable[52] = "cat KVTEST.CFG TAGFILE.PTR>S;echo ch>KVTEST.CFG;echo new>KVSESS.CFG";
  terminal.Key(key::kF10).Key(key::kEnter);
  ReadToTheMainMenu();
  terminal.Scan(50);  // Alt-M
  terminal.Key(key::kEsc).Key(key::kEsc);

  // The companion's own "S" file reads "minemine", so it saw the user's two files, not the
  // packet's. Its change to KVTEST.CFG and its new KVSESS.CFG reach prog, TAGFILE.PTR stays
  // "mine", and prog ends with exactly four files.
  EXPECT_EQ(Run({"-e"}), 0);

  EXPECT_EQ(terminal.PendingKeys(), 0u);
  EXPECT_EQ(ReadFile(WorkDir() + "/S"), "minemine") << "the companion saw the user's files";
  EXPECT_EQ(ReadFile(ProgDir() + "KVTEST.CFG"), "ch\n");
  EXPECT_EQ(ReadFile(ProgDir() + "TAGFILE.PTR"), "mine");
  EXPECT_EQ(ReadFile(ProgDir() + "KVSESS.CFG"), "new\n");
  EXPECT_FALSE(fs::exists(ProgDir() + "KVBOARD.CFG"));
  EXPECT_FALSE(fs::exists(ProgDir() + "KVMAINT.SCR"));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(ProgDir())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"KVSESS.CFG", "KVTEST.CFG", "QP-RDR.CFG", "TAGFILE.PTR"}));
}

// With -P no packet list is shown and no packet is unpacked. Files already in WORK, including
// TAGFILE.PTR, stay there, no .REP file is made, and the run returns to the start directory after
// the one packet.
TEST_F(PacketRunTest, SwitchPReadsTheWorkDirectoryAsItIsAndEndsAfterThePacket) {
  // The packet file is never opened with P; the work directory already
  // holds what it would unpack to.
  AddPacketFile("DEMO.QWK");
  qwkgen::WriteUnpacked(qwkgen::SimplePacket(2, 3), WorkDir());
  WriteFile(WorkDir() + "/NOTES.TXT", "mine");
  WriteFile(WorkDir() + "/TAGFILE.PTR", "not in the program directory");
  terminal.Key(key::kF10);
  ReadToTheMainMenu();
  terminal.Key(key::kEsc);

  EXPECT_EQ(Run({"-P"}), 0);

  EXPECT_EQ(terminal.PendingKeys(), 0u);
  EXPECT_FALSE(terminal.SawText("Mail Packets"));
  EXPECT_TRUE(terminal.SawText("Message 1 of conference 0."));
  EXPECT_EQ(ReadFile(WorkDir() + "/NOTES.TXT"), "mine");
  EXPECT_TRUE(fs::exists(WorkDir() + "/TAGFILE.PTR"));
  EXPECT_TRUE(fs::exists(WorkDir() + "/MESSAGES.DAT"));
  EXPECT_FALSE(fs::exists(root.dir() + "packets/DEMO.REP"));
  EXPECT_TRUE(InDirectory(StartDir()));
}

}  // namespace
