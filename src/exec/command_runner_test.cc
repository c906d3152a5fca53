/*
 * Tests for running command lines: macro filling and its shell quoting, the exit code, the
 * directory and screen a run comes back to, the swapper's result codes, and the archiver runs with
 * their code tables, time limit and kept output. Most tests build a Program on a temporary WORK
 * directory and pass CommandPartsOf(program), so each run sees the program's conference, To, From
 * and directories as they stand at that moment. Archiver tests use the real zip and unzip, and the
 * swapper is driven through a fake kit that records its calls.
 */
#include "exec/command_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/fatal_exit.h"
#include "exec/swap_kit.h"
#include "platform/system.h"
#include "testing/test_support.h"
#include "ui/boxes.h"

namespace {

namespace fs = std::filesystem;

// A scripted terminal that keeps every screen it was shown, so a message
// that was on screen before the run ended can be found afterwards.
class RecordingTerminal : public ScriptedTerminal {
 public:
  void Present(const Console& console) override {
    ScriptedTerminal::Present(console);
    // Each presented screen is appended, not replaced, so text that was shown and later cleared
    // before the run ended can still be found in shown.
    shown += ScreenText();
  }
  std::string shown;
};

// A program whose work directory is a temporary directory, made current.
class CommandRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallRunHooks(program());
    fs::create_directory(work_.path() / "WORK");
    program().WorkDir = (work_.path() / "WORK").string();
    // The program directory is the temporary root, so the swapper test below expects work_.dir()
    // as the swap directory.
    program().config.ProgramDir = work_.dir();
    // Sized so that conference numbers 5 and 7, used below, index real slots.
    program().ConferenceTable.resize(kConferenceSlots);
    // Commands run in the current directory, so the files they write land in WORK, where InWork
    // finds them.
    fs::current_path(program().WorkDir);
  }
  Program& program() { return program_; }
  // What the command runner gets from the program as it stands now.
  CommandParts parts() { return CommandPartsOf(program_); }
  std::string InWork(const std::string& name) const { return (work_.path() / "WORK" / name).string(); }
  // equivalent compares the directories themselves, so a path reached through a symbolic link
  // still matches its resolved spelling.
  bool SameDir(const fs::path& a, const fs::path& b) { return fs::equivalent(a, b); }


  // Built first, so it records the directory before SetUp enters WORK, and destroyed last; system_
  // and terminal_ come before program_ because program_ is built with references to them.
  CurrentDirGuard guard_;
  TempDir work_;
  System system_;
  RecordingTerminal terminal_;
  Program program_{system_, terminal_};
};

TEST(ShellQuoteTest, QuotedValuesComeBackUnchangedFromTheShell) {
  TempDir dir;
  System system;
  // Covers quotes, shell separators, both forms of command substitution, a backslash, a macro
  // name, the empty string and a lone quote.
  const std::vector<std::string> values = {"plain", "two words", "O'Brien", "a;rm -rf x", "$(touch pwned)",
                                           "`id`", "back\\slash", "@TO@", "", "'"};
  for (const std::string& value : values) {
    std::string out = dir / "out";
    // The quoted value must reach printf as one argument; a value the shell split or ran would
    // leave different bytes in the file.
    ASSERT_EQ(system.RunShell("cd '" + dir.path().string() + "' && printf '%s' " + ShellQuote(value) + " > out"), 0);
    EXPECT_EQ(ReadFile(out), value);
  }
  EXPECT_FALSE(fs::exists(dir / "pwned"));
}

TEST(ShellQuoteTest, QuotedValueNeverHoldsAMacroName) {
  EXPECT_EQ(ShellQuote("x@TO@y").find("@TO@"), std::string::npos);
  EXPECT_EQ(ShellQuote("@CONF@").find("@CONF@"), std::string::npos);
}

TEST_F(CommandRunnerTest, MacrosAreFilledShellQuoted) {
  program().MessageConference = 5;
  program().ConferenceTable[5].name = "a;rm -rf x";
  // Trailing spaces are dropped: the file gets "O'BRIEN" with none after it.
  program().CurrentTo = "O'BRIEN   ";
  program().CurrentFrom = "$(touch pwned)";
  WriteFile(InWork("x"), "keep");
  int result = RunCommand(parts(), "printf '%s\\n' @CONF@ @TO@ @FROM@ > args.txt").code;
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadFile(InWork("args.txt")), "a;rm -rf x\nO'BRIEN\n$(touch pwned)\n");
  EXPECT_TRUE(fs::exists(InWork("x")));
  EXPECT_FALSE(fs::exists(InWork("pwned")));
}

// Names from the packet never pass for an option of the user's command.
TEST_F(CommandRunnerTest, MacroValuesBeginningWithADashAreNoOptions) {
  program().MessageConference = 5;
  program().ConferenceTable[5].name = "-delete";
  program().CurrentTo = "-exec   ";
  program().CurrentFrom = "-=Cyber=-";
  // A value that starts with '-' gets a leading space inside its quotes, so "-delete" becomes '
  // -delete' and find sees a name, not an option.
  EXPECT_EQ(FillCommandMacros(parts().macros, "find . -name @CONF@ @TO@ @FROM@"),
            "find . -name ' -delete' ' -exec' ' -=Cyber=-'");
  // touch would take "-d" for its date option and make no file.
  program().CurrentTo = "-d";
  ASSERT_EQ(RunCommand(parts(), "touch @TO@").code, 0);
  // The file's name holds the space, which shows that touch took " -d" as an operand.
  EXPECT_TRUE(fs::exists(InWork(" -d")));
}

TEST_F(CommandRunnerTest, ConferenceZeroIsMain) {
  program().MessageConference = 0;
  program().ConferenceTable[0].name = "General";
  // Conference 0 is filled as MAIN; the table's name for slot 0 is not used.
  EXPECT_EQ(FillCommandMacros(parts().macros, "edit @CONF@"), "edit 'MAIN'");
}

TEST_F(CommandRunnerTest, OnlyTheFirstOccurrenceOfEachMacroIsReplaced) {
  program().CurrentTo = "BOB";
  program().CurrentFrom = "ANN";
  // Each later copy stays as literal text and reaches the shell unfilled.
  EXPECT_EQ(FillCommandMacros(parts().macros, "cmd @TO@ @TO@ @FROM@ @FROM@"), "cmd 'BOB' @TO@ 'ANN' @FROM@");
}

TEST_F(CommandRunnerTest, MacroNamesInsideValuesAreNotFilled) {
  program().MessageConference = 7;
  program().ConferenceTable[7].name = "x@TO@y";
  program().CurrentTo = "$(touch pwned)";
  ASSERT_EQ(RunCommand(parts(), "printf '%s\\n' @CONF@ @TO@ > args.txt").code, 0);
  // A quoted value never holds a macro name, so the "@TO@" inside the conference's name cannot be
  // taken for the real @TO@ that follows it.
  EXPECT_EQ(ReadFile(InWork("args.txt")), "x@TO@y\n$(touch pwned)\n");
  EXPECT_FALSE(fs::exists(InWork("pwned")));
}

TEST_F(CommandRunnerTest, ReturnsTheCommandsExitStatus) {
  EXPECT_EQ(RunCommand(parts(), "exit 3").code, 3);
  EXPECT_EQ(RunCommand(parts(), "true").code, 0);
}

TEST_F(CommandRunnerTest, EndsInTheWorkDirWhereverItStarted) {
  TempDir elsewhere;
  fs::current_path(elsewhere.path());
  // The run starts outside WORK and the command moves to /, yet WorkDir is current afterwards.
  RunCommand(parts(), "cd / && pwd > /dev/null");
  EXPECT_TRUE(SameDir(fs::current_path(), program().WorkDir));
}

TEST_F(CommandRunnerTest, CommandRunsInTheCurrentDirectory) {
  ASSERT_EQ(RunCommand(parts(), "echo hi > here.txt").code, 0);
  EXPECT_EQ(ReadFile(InWork("here.txt")), "hi\n");
}

TEST_F(CommandRunnerTest, ScreenIsPutBackAndCursorHidden) {
  Console& console = program().console;
  console.SetAttribute(0x1E);
  console.WriteAt(3, 4, "before the command");
  // Taken after the write, so the comparison below needs that text back in place after the
  // command.
  std::vector<Cell> before = console.Cells();
  console.SetCursorShape(CursorShape::kNormal);
  RunCommand(parts(), "true");
  EXPECT_EQ(console.Cells(), before);
  EXPECT_EQ(console.GetCursorShape(), CursorShape::kHidden);
}

// Records whether the child's marker file existed when the terminal was
// handed over and when it was taken back.
class WatchingTerminal : public ScriptedTerminal {
 public:
  explicit WatchingTerminal(std::string marker) : marker_(std::move(marker)) {}
  void Suspend() override {
    ScriptedTerminal::Suspend();
    marker_at_suspend = fs::exists(marker_);
  }
  void Resume() override {
    ScriptedTerminal::Resume();
    marker_at_resume = fs::exists(marker_);
  }
  // Each starts at the value the test does not expect, so a Suspend or Resume that never ran makes
  // the test fail.
  bool marker_at_suspend = true;
  bool marker_at_resume = false;

 private:
  std::string marker_;
};

TEST_F(CommandRunnerTest, TerminalIsSuspendedAroundTheChild) {
  WatchingTerminal terminal(InWork("marker"));
  Program watched(system_, terminal);
  InstallRunHooks(watched);
  watched.WorkDir = program().WorkDir;
  RunCommand(CommandPartsOf(watched), "touch marker");
  EXPECT_EQ(terminal.suspensions, 1);
  EXPECT_FALSE(terminal.suspended);
  // The marker is absent at Suspend and present at Resume, so the child ran between the two calls.
  EXPECT_FALSE(terminal.marker_at_suspend);
  EXPECT_TRUE(terminal.marker_at_resume);
}

TEST_F(CommandRunnerTest, BangCommandRunsThroughTheSwapperWithMacros) {
  program().MessageConference = 0;
  // The '!' is taken off before the rest runs; @CONF@ for conference 0 becomes 'MAIN', and the
  // shell's exit 4 is the code returned.
  int result = RunCommand(parts(), "!printf '%s' @CONF@ > conf.txt; exit 4").code;
  EXPECT_EQ(result, 4);
  EXPECT_EQ(ReadFile(InWork("conf.txt")), "MAIN");
  EXPECT_EQ(terminal_.suspensions, 1);
  EXPECT_TRUE(SameDir(fs::current_path(), program().WorkDir));
}

// A kit that reports a fixed result code and records how it was driven.
class FakeSwapKit : public SwapKit {
 public:
  explicit FakeSwapKit(int code) : code_(code) {}
  void SetReturnToCurrentDir(int on) override { calls.push_back("return " + std::to_string(on)); }
  void SetSecondOption(int on) override { calls.push_back("second " + std::to_string(on)); }
  int Execute(const std::string& swap_dir, int option_word, const std::string& command) override {
    calls.push_back("execute " + swap_dir + " " + std::to_string(option_word) + " " + command);
    return code_;
  }
  // Differs from every Execute code used here, which shows that RunSwappedWith returns ExitStatus
  // rather than Execute's own result.
  int ExitStatus() const override { return 42; }
  std::vector<std::string> calls;

 private:
  int code_;
};

TEST_F(CommandRunnerTest, SwapperIsDrivenInOrderAndItsExitStatusReturned) {
  FakeSwapKit kit(0);
  EXPECT_EQ(RunSwappedWith(parts(), kit, "edit MAIN").code, 42);
  // Both options are switched on before Execute, which gets the program directory as swap
  // directory, option word 0 and the command unchanged.
  EXPECT_EQ(kit.calls, (std::vector<std::string>{"return 1", "second 1", "execute " + work_.dir() + " 0 edit MAIN"}));
  EXPECT_NE(program().console.RowText(1).find("Executing: edit MAIN"), std::string::npos);
}

TEST_F(CommandRunnerTest, SwapperReadFailuresEndTheRunWithCode10) {
  // Execute codes 1, 2, 3 and 9 each give a status that ends the run with exit code 10 once the
  // fatal message has been on screen.
  for (int code : {1, 2, 3, 9}) {
    FakeSwapKit kit(code);
    terminal_.Type("\r");  // the exit's own warning
    EXPECT_EQ(ExitCodeOf([&] { EndRunIfAskedFor(program(), RunSwappedWith(parts(), kit, "x").status); }), 10) << code;
    EXPECT_NE(terminal_.shown.find("Fatal Error. Switch! unable to read file."), std::string::npos);
    terminal_.shown.clear();
  }
}

TEST_F(CommandRunnerTest, SwapperProblemIsShownAndTheRunGoesOn) {
  // Code 300 shows its message and waits for the typed Enter, but the run goes on and ExitStatus's
  // 42 is returned.
  FakeSwapKit kit(300);
  terminal_.Type("\r");
  EXPECT_EQ(RunSwappedWith(parts(), kit, "x").code, 42);
  EXPECT_NE(terminal_.shown.find("Interrupt 1 is unsafe. Consult the file QP_Q&A."), std::string::npos);
}

struct SwapCodeCase {
  int code;
  bool ends_run;
  const char* message;
  // For each entry with text this equals the text's length without the leading "\r\n": "\r\n
  // Switch! cannot find COMPSEC. " has 32 characters, so its width is 30.
  int width;
};

class SwapKitTable : public ::testing::TestWithParam<SwapCodeCase> {};

TEST_P(SwapKitTable, CodeGivesItsMessage) {
  const SwapCodeCase& c = GetParam();
  SwapKitResult result = SwapKitResultFor(c.code);
  EXPECT_EQ(result.ends_run, c.ends_run);
  EXPECT_EQ(result.message, c.message);
  EXPECT_EQ(result.width, c.width);
}

// In this table, 1 and 9 end the run without a message of their own, and 0, 8, 20 and 255 neither
// end it nor show anything. Codes 13, 300 and 0x1C00 name interrupts 0, 1 and 28; each number is
// the code's high byte, since 300 is 0x12C.
INSTANTIATE_TEST_SUITE_P(
    Codes, SwapKitTable,
    ::testing::Values(SwapCodeCase{0, false, "", 0}, SwapCodeCase{1, true, "", 0}, SwapCodeCase{9, true, "", 0},
                      SwapCodeCase{4, false, "\r\n Too many open files to run Switch! Increase FILES= ", 52},
                      SwapCodeCase{10, false, "\r\n Quillpost directory is full. Delete some files. ", 49},
                      SwapCodeCase{6, false, "\r\n Switch! cannot find COMPSEC. ", 30},
                      SwapCodeCase{8, false, "", 0}, SwapCodeCase{20, false, "", 0},
                      SwapCodeCase{255, false, "", 0},
                      SwapCodeCase{13, false, "\r\n Interrupt 0 is unsafe. Consult the file QP_Q&A. ", 49},
                      SwapCodeCase{16, false, "\r\n File aready exists. ", 21},
                      SwapCodeCase{19, false, "\r\n Not enough memory to load COMMAND.COM ", 39},
                      SwapCodeCase{300, false, "\r\n Interrupt 1 is unsafe. Consult the file QP_Q&A. ", 49},
                      SwapCodeCase{0x1C00, false, "\r\n Interrupt 28 is unsafe. Consult the file QP_Q&A. ", 50}));

struct ArchiverCase {
  int code;
  const char* add_message;
  const char* extract_message;
};

class ArchiverTables : public ::testing::TestWithParam<ArchiverCase> {};

// Each code by what the archiver means by it; the box holds the text.
TEST_P(ArchiverTables, CodeGivesItsMessage) {
  const ArchiverCase& c = GetParam();
  const ArchiverMessage add = ZipAddMessage(c.code);
  const ArchiverMessage extract = ZipExtractMessage(c.code);
  EXPECT_EQ(add.text, c.add_message);
  EXPECT_EQ(extract.text, c.extract_message);
  for (const ArchiverMessage& message : {add, extract}) {
    EXPECT_LE(message.width, kWarningWidest) << message.text;
    if (!message.text.empty()) {
      // The box may be narrower than the text by at most three characters: "\r\n Not a ZIP File "
      // has 18 characters and needs a width of at least 15.
      EXPECT_GE(message.width, static_cast<int>(message.text.size()) - 3) << message.text;
    }
  }
}

// The text a table gives for any code it does not name; 200 gets it for both adding and
// extracting.
constexpr const char* kUnknown = "\r\n Unknown error code from PKUNZIP ";

// 126 and 127 are the shell's codes for a command that cannot be executed or cannot be found, and
// 128 plus n means the command was ended by signal n, so both tables read these the same. -1 means
// the command interpreter could not be started.
INSTANTIATE_TEST_SUITE_P(
    Codes, ArchiverTables,
    ::testing::Values(
        ArchiverCase{0, "", ""},
        ArchiverCase{1, kUnknown, "\r\n Unzip warned: the packet may be incomplete "},
        ArchiverCase{2, "\r\n Error in Reply Packet ", "\r\n Error in ZIP File "},
        ArchiverCase{3, "\r\n Error in Reply Packet ", "\r\n Error in ZIP File "},
        ArchiverCase{4, "\r\n Not enough memory to load PKZIP ", "\r\n Not enough memory to unpack the packet "},
        ArchiverCase{5, "\r\n Error in Reply Packet ", "\r\n The packet is password-protected "},
        ArchiverCase{9, "\r\n The archiver was stopped ", "\r\n Not a ZIP File "},
        ArchiverCase{10, "\r\n The archiver's temporary file could not be written ",
                     "\r\n The ZIP extract command has a bad option "},
        ArchiverCase{11, "\r\n A read or seek error stopped the archiver ", "\r\n No files found in the packet "},
        ArchiverCase{12, "\r\n No File(s) found to add to packet ", kUnknown},
        ArchiverCase{13, "\r\n The packet is missing or empty ", kUnknown},
        ArchiverCase{14, "\r\n The packet could not be written (is the disk full?) ", kUnknown},
        ArchiverCase{15, "\r\n The packet cannot be written (read-only folder?) ", kUnknown},
        ArchiverCase{16, "\r\n The ZIP add command has a bad option ", kUnknown},
        ArchiverCase{18, "\r\n A file to pack could not be read ", kUnknown},
        ArchiverCase{50, kUnknown, "\r\n Work Disk is full "},
        ArchiverCase{51, kUnknown, "\r\n Unexpected EOF in ZIP File "},
        ArchiverCase{80, kUnknown, "\r\n The archiver was stopped "},
        ArchiverCase{81, kUnknown, "\r\n The packet uses a method unzip cannot unpack "},
        ArchiverCase{82, kUnknown, "\r\n The packet is password-protected "},
        ArchiverCase{126, "\r\n The archiver cannot be run (not executable) ",
                     "\r\n The archiver cannot be run (not executable) "},
        ArchiverCase{127, "\r\n The archiver was not found ", "\r\n The archiver was not found "},
        ArchiverCase{128 + 9, "\r\n The archiver was stopped (signal 9) ", "\r\n The archiver was stopped (signal 9) "},
        ArchiverCase{128 + 15, "\r\n The archiver was stopped (signal 15) ",
                     "\r\n The archiver was stopped (signal 15) "},
        ArchiverCase{200, kUnknown, kUnknown},
        ArchiverCase{kChildTimedOut, "\r\n The archiver took too long and was stopped ",
                     "\r\n The archiver took too long and was stopped "},
        ArchiverCase{-1, "\r\n The archiver could not be started ", "\r\n The archiver could not be started "}));

TEST_F(CommandRunnerTest, RealZipAndUnzipSucceedWithZero) {
  WriteFile(InWork("A.TXT"), "hello");
  // With -j, A.TXT is stored without its directory; the archive lies in the temporary root,
  // outside WORK.
  EXPECT_TRUE(RunZipAdd(parts(), "zip -j -q " + ShellQuote(work_ / "P.ZIP") + " A.TXT").ok());
  fs::remove(InWork("A.TXT"));
  EXPECT_TRUE(RunZipExtract(parts(), "unzip -o -j -qq " + ShellQuote(work_ / "P.ZIP")).ok());
  // A.TXT was removed before the extraction, so the text read back can only have come from the
  // archive.
  EXPECT_EQ(ReadFile(InWork("A.TXT")), "hello");
}

TEST_F(CommandRunnerTest, DamagedZipShowsTheMessageAndEndsWithCode7) {
  WriteFile(InWork("A.TXT"), "hello");
  ASSERT_TRUE(RunZipAdd(parts(), "zip -j -q " + ShellQuote(work_ / "P.ZIP") + " A.TXT").ok());
  std::string bytes = ReadFile(work_ / "P.ZIP");
  bytes[bytes.find("hello")] = 'j';  // stored data no longer matches its CRC
  WriteFile(work_ / "P.ZIP", bytes);
  terminal_.Type("\r");
  // ExitCodeOf catches the ended run's exit code 7; the typed Enter answers the message first.
  EXPECT_EQ(ExitCodeOf([&] { EndRunIfAskedFor(program(), RunZipExtract(parts(), "unzip -o -j -qq " + ShellQuote(work_ / "P.ZIP"))); }), 7);
  EXPECT_NE(terminal_.shown.find("Error in ZIP File"), std::string::npos);
}

// What unzip says for the packets a board may send: each failure gets its
// own message and code 7, and unzip's own words never reach the screen;
// they are kept for after the run.
TEST_F(CommandRunnerTest, UnzipResultsSayWhatHappened) {
  struct Case {
    const char* name;
    std::string archive;
    const char* message;
    const char* archiver_said;
  };
  WriteFile(InWork("A.TXT"), "hello");
  ASSERT_TRUE(RunZipAdd(parts(), "zip -j -q " + ShellQuote(work_ / "GOOD.ZIP") + " A.TXT").ok());
  std::string absolute = ReadFile(work_ / "GOOD.ZIP");
  // The same archive with its entry named by an absolute path (the names
  // in the local and the central header have the same length).
  for (std::size_t at = absolute.find("A.TXT"); at != std::string::npos; at = absolute.find("A.TXT", at)) {
    // Both names are five characters long, so no header length changes; the next search starts at
    // the same place and moves past the rewritten name, which no longer matches.
    absolute.replace(at, 5, "/a.tx");
  }
  const Case cases[] = {
      {"absolute path stripped", absolute, "Unzip warned: the packet may be incomplete", "stripped absolute path"},
      {"not a zip file", "PK\x03\x04 but nothing more", "Not a ZIP File", "End-of-central-directory"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    WriteFile(work_ / "P.ZIP", test.archive);
    RecordingTerminal& terminal = terminal_;
    terminal.shown.clear();
    // kept_after_exit is cleared as well, so each case has to keep its own unzip output.
    terminal.kept_after_exit.clear();
    terminal.Type("\r");
    EXPECT_EQ(ExitCodeOf([&] { EndRunIfAskedFor(program(), RunZipExtract(parts(), "unzip -o -j -qq " + ShellQuote(work_ / "P.ZIP"))); }), 7);
    EXPECT_NE(terminal.shown.find(test.message), std::string::npos);
    // unzip's phrase must be missing from every screen that was shown, yet present in the text
    // kept for after the exit.
    EXPECT_EQ(terminal.shown.find(test.archiver_said), std::string::npos);
    EXPECT_NE(terminal.kept_after_exit.find(test.archiver_said), std::string::npos);
  }
}

TEST_F(CommandRunnerTest, ArchiverOutputKeptForAfterTheRunHasNoControlBytes) {
  KeepArchiverOutput(program().terminal, "warning: stripped absolute path from /\x1B]52;c;eA==\x07x\r\n\xC3\xA9");
  EXPECT_EQ(terminal_.kept_after_exit,
            "The archiver said:\nwarning: stripped absolute path from /?]52;c;eA==?x?\n??\n");
}

TEST_F(CommandRunnerTest, ArchiverCommandsGetNoTerminal) {
  std::string output;
  // Input is /dev/null, so read fails and "no input" is printed; standard error joins the same
  // output in order, and exit 3 comes back as the code.
  EXPECT_EQ(RunArchiverCommand(parts(), "echo out; echo err >&2; read line || echo no input; exit 3", output).code, 3);
  EXPECT_EQ(output, "out\nerr\nno input\n");
  EXPECT_EQ(terminal_.suspensions, 0);
  EXPECT_TRUE(SameDir(fs::current_path(), program().WorkDir));
}

TEST_F(CommandRunnerTest, ZipWithNothingToAddShowsTheMessageAndEndsWithCode7) {
  terminal_.Type("\r");
  // zip exits with 12 when it finds nothing to add, and the add table maps 12 to this message.
  EXPECT_EQ(ExitCodeOf([&] { EndRunIfAskedFor(program(), RunZipAdd(parts(), "zip -j -q " + ShellQuote(work_ / "P.ZIP") + " NONE.TXT")); }), 7);
  EXPECT_NE(terminal_.shown.find("No File(s) found to add to packet"), std::string::npos);
}

// An archiver runs in a session of its own, so it has no controlling
// terminal: nothing it opens as /dev/tty can reach the user's keyboard.
TEST_F(CommandRunnerTest, ArchiverCommandsRunWithoutAControllingTerminal) {
  std::string output;
  // Field six of /proc/<pid>/stat is the session ID. The shell prints it, then its own process ID,
  // and the two lines match only when the shell leads its own session.
  ASSERT_EQ(RunArchiverCommand(parts(), "cut -d' ' -f6 /proc/$$/stat; echo $$", output).code, 0);
  const std::size_t line_end = output.find('\n');
  ASSERT_NE(line_end, std::string::npos) << output;
  EXPECT_EQ(output.substr(0, line_end + 1), output.substr(line_end + 1)) << "not the leader of its own session";
}

// unzip asks for a password on the terminal; without one it gives up, and
// the user learns why instead of a prompt under the screen.
TEST_F(CommandRunnerTest, APasswordProtectedZipEndsWithItsMessageInsteadOfAPrompt) {
  system_.SetEnv("QPRDR_ARCHIVER_SECONDS", "20");  // the harness never hangs
  WriteFile(InWork("A.TXT"), "secret text");
  ASSERT_EQ(system_.RunShell("zip -q -P secret " + ShellQuote(work_ / "P.ZIP") + " A.TXT"), 0);
  // The only A.TXT left is inside the password-protected archive, so a file there afterwards would
  // mean something was extracted.
  fs::remove(InWork("A.TXT"));
  terminal_.Type("\r");
  EXPECT_EQ(ExitCodeOf([&] { EndRunIfAskedFor(program(), RunZipExtract(parts(), "unzip -o -j -qq " + ShellQuote(work_ / "P.ZIP"))); }), 7);
  EXPECT_NE(terminal_.shown.find("The packet is password-protected"), std::string::npos) << terminal_.shown;
  EXPECT_NE(terminal_.kept_after_exit.find("password"), std::string::npos) << terminal_.kept_after_exit;
  EXPECT_FALSE(fs::exists(InWork("A.TXT")));
}

// A hung archiver (one waiting for an answer on its input, here) is
// stopped at the time limit, with everything it started.
TEST_F(CommandRunnerTest, AHungArchiverIsStoppedAtTheTimeLimit) {
  system_.SetEnv("QPRDR_ARCHIVER_SECONDS", "1");
  std::string output;
  // With the limit at one second, only "started" arrives before the command is stopped, and the
  // code is kChildTimedOut.
  EXPECT_EQ(RunArchiverCommand(parts(), "echo started; sleep 600 & sleep 600; echo never", output).code, kChildTimedOut);
  EXPECT_EQ(output, "started\n");
  terminal_.Type("\r");
  // RunZipAdd turns the same time-out into its own message and exit code 7.
  EXPECT_EQ(ExitCodeOf([&] { EndRunIfAskedFor(program(), RunZipAdd(parts(), "sleep 600; true")); }), 7);
  EXPECT_NE(terminal_.shown.find("The archiver took too long and was stopped"), std::string::npos);
}

}  // namespace
