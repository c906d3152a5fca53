/*
 * Checks the reader's command-line words at two levels: the parsing functions are called directly,
 * and the built qprdr program is run through a shell with its output sent to files. The direct
 * tests walk case tables and print the words of any failing case. The program tests give each case
 * fresh temporary folders and check the exit status, the text on standard output and error, and
 * that the reader touched no file. Exit statuses are compared through ExitStatus(ExitCode::...),
 * never as bare numbers.
 */
#include "app/reader_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/named_packet.h"
#include "core/exit_code.h"
#include "exec/command_runner.h"
#include "platform/system.h"
#include "testing/built_program_run.h"
#include "testing/test_support.h"

namespace fs = std::filesystem;

namespace {

TEST(ReaderOptionsTest, WordsBeforeTheFirstNonSwitchDecide) {
  const struct Case {
    std::vector<std::string> args;
    ReaderRequest request;
  } cases[] = {
      {{}, ReaderRequest::kRun},
      {{"-bm"}, ReaderRequest::kRun},
      {{"--help"}, ReaderRequest::kHelp},
      {{"-b", "--version"}, ReaderRequest::kVersion},
      {{"--helpme"}, ReaderRequest::kUnknown},
      {{"--"}, ReaderRequest::kUnknown},
      {{"-x"}, ReaderRequest::kRun},                   // an unknown letter is ignored, as always
      {{"packet", "--help"}, ReaderRequest::kRun},     // switch reading stopped before it
      {{"--bogus", "--help"}, ReaderRequest::kUnknown},  // the first word not understood wins
  };
  for (const Case& test : cases) {
    EXPECT_EQ(ParseReaderCommandLine(test.args).request, test.request) << ::testing::PrintToString(test.args);
  }
  // Only an unknown request carries the word; here it is the whole word, not the part after the
  // dashes.
  EXPECT_EQ(ParseReaderCommandLine({"--helpme"}).word, "--helpme");
}

TEST(ReaderOptionsTest, ThePacketIsTheFirstWordWithoutADash) {
  const struct Case {
    std::vector<std::string> args;
    std::string packet;
  } cases[] = {
      {{}, ""},
      {{"-bm"}, ""},
      {{"BOARD.QWK"}, "BOARD.QWK"},
      {{"-m", "/tmp/x/BOARD.QWK", "-b", "OTHER.QWK"}, "/tmp/x/BOARD.QWK"},  // later words are ignored
      {{"-m", "", "BOARD.QWK"}, ""},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(NamedPacketPath(test.args), test.packet) << ::testing::PrintToString(test.args);
  }
}

TEST(ReaderOptionsTest, UsageNamesEverySwitchAndVariable) {
  const std::string usage = ReaderUsage();
  // Each letter must start a line shaped as two spaces, "-", the letter and two spaces, so a
  // letter that only appears inside the prose does not count.
  for (char letter : std::string("aABbdeFhimnpPqrSuvw")) {
    EXPECT_NE(usage.find(std::string("  -") + letter + "  "), std::string::npos) << letter;
  }
  for (const char* name : {"QPRDR", "QPRDR_PRINTER", "QPRDR_ARCHIVER_SECONDS", "COMSPEC", "SHELL", "PATH", "TERM",
                           "--help", "--version", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "PACKET.QWK",
                           "66 the packet named", "69 no terminal", "73 the"}) {
    EXPECT_NE(usage.find(name), std::string::npos) << name;
  }
  // The end of each line is found by its '\n', so the text must end in a newline; a line of 80
  // characters or more fails and is printed.
  std::size_t start = 0;
  while (start < usage.size()) {
    const std::size_t end = usage.find('\n', start);
    EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
    start = end + 1;
  }
}

// The built reader answers --help, --version and an unknown option on its
// own, before it sets up the terminal or reads or writes any file: the
// start directory and the program directory stay empty.
TEST(ReaderOptionsTest, BuiltReaderAnswersWithoutTouchingAnyFile) {
  const std::string binary = BuiltProgram("qprdr");
  ASSERT_TRUE(fs::exists(binary)) << binary << " is missing: build the whole project, not just the tests";
  const struct Case {
    const char* option;
    int status;
    const char* out;
    const char* err;
  } cases[] = {
      {"--help", 0, "usage: qprdr", ""},
      {"--version", 0, "qprdr (Quillpost) 1.38", ""},
      {"--frobnicate", ExitStatus(ExitCode::kUsage), "", "unknown option '--frobnicate'"},
      // Without a terminal (standard input is /dev/null here).
      {"-m", ExitStatus(ExitCode::kNoTerminal), "", "qprdr: needs a terminal\n"},
      // A packet named that cannot be read is refused before the terminal.
      {"NOSUCH.QWK", ExitStatus(ExitCode::kNamedPacket), "", "qprdr: there is no packet 'NOSUCH.QWK'\n"},
      {"-m /", ExitStatus(ExitCode::kNamedPacket), "", "qprdr: '/' is a folder; name a packet file (NAME.QWK)"},
      {"/dev/null", ExitStatus(ExitCode::kNamedPacket), "", "qprdr: '/dev/null' is not a file"},
  };
  // Each case gets fresh folders, so a file left by one case cannot hide or cause a failure in the
  // next.
  for (const Case& test : cases) {
    SCOPED_TRACE(test.option);
    TempDir start;
    TempDir program_dir;
    TempDir output;
    System system;
    // Standard input is /dev/null, so the reader has no terminal. Output and error go to a folder
    // apart from start, so the emptiness checks below see only what the reader itself wrote.
    const std::string command = "cd " + ShellQuote(start.path().string()) + " && QPRDR=" +
                                ShellQuote(program_dir.path().string()) + " TERM=dumb " + ShellQuote(binary) + " " +
                                test.option + " > " + ShellQuote(output / "out") + " 2> " +
                                ShellQuote(output / "err") + " < /dev/null";
    EXPECT_EQ(system.RunShell(command), test.status);
    // An empty expected text is found in any output, so "" places no demand on that stream.
    EXPECT_NE(ReadFile(output / "out").find(test.out), std::string::npos);
    EXPECT_NE(ReadFile(output / "err").find(test.err), std::string::npos);
    EXPECT_TRUE(fs::is_empty(start.path()));
    EXPECT_TRUE(fs::is_empty(program_dir.path()));
  }
}

// Names a packet cannot have are refused with the reason and their own
// status before anything runs: no shell sees them, no file is touched.
TEST(ReaderOptionsTest, BuiltReaderRefusesWhatCannotBeAPacket) {
  const std::string binary = BuiltProgram("qprdr");
  ASSERT_TRUE(fs::exists(binary)) << binary;
  TempDir start;
  const struct Case {
    std::string name;
    bool folder;
    std::string said;
  } cases[] = {
      {"notes.txt", false, "is not a mail packet: its name must end in .QWK"},
      {"a;touch PWNED;.QWK", false, "holds characters a packet name cannot have"},
      {"$(touch PWNED).QWK", false, "holds characters a packet name cannot have"},
      {"x`touch PWNED`.qwk", false, "holds characters a packet name cannot have"},
      {"FOLDER.QWK", true, "is a folder; name a packet file (NAME.QWK)"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const fs::path path = start.path() / test.name;
    if (test.folder) {
      fs::create_directory(path);
    } else {
      // The "PK" contents are checked again after the run, which shows the file was neither read
      // as an archive nor changed.
      WriteFile(path.string(), "PK");
    }
    System system;
    // Here out and err are written into start itself, so this test cannot check that start is
    // empty. It looks for the PWNED and WORK names instead.
    const std::string command = "cd " + ShellQuote(start.path().string()) + " && " + ShellQuote(binary) + " -m " +
                                ShellQuote(path.string()) + " > out 2> err < /dev/null";
    EXPECT_EQ(system.RunShell(command), ExitStatus(ExitCode::kNamedPacket));
    EXPECT_NE(ReadFile(start / "err").find(test.said), std::string::npos) << ReadFile(start / "err");
    EXPECT_EQ(ReadFile(start / "out"), "");
    // Several names carry a "touch PWNED" command. Since the shell runs in start, a name passed on
    // unquoted to any shell would leave PWNED there.
    EXPECT_FALSE(fs::exists(start / "PWNED"));
    if (!test.folder) {
      EXPECT_EQ(ReadFile(path.string()), "PK");
    }
  }
  // Checked once after every case: no refusal got as far as making the work directory.
  EXPECT_FALSE(fs::exists(start / "WORK"));
}

}  // namespace
