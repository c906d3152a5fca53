/*
 * Tests that format a message as plain CRLF text into a file or onto a printer, and that sanitise
 * conference names and drive the Save Message dialog. The fixture sets up a board name, a
 * conference 12 named Cooking and a three-line message. Format clears the output file, runs
 * FormatMessage with the stored line count, requires a result of 1 and reads the file back.
 * SaveDialogTest reuses that fixture; each of its tests queues terminal keys first and then calls
 * SaveMessageDialog, which reads those keys as they run out.
 */
#include "compose/message_format.h"


#include <filesystem>

#include <gtest/gtest.h>

#include "platform/fault_injection.h"

#include "testing/marked_background.h"
#include "testing/reading_fixture.h"
#include "testing/screen_asserts.h"
#include "testing/test_support.h"
#include "ui/keys.h"

namespace {

// Builds the header every test formats, addressed to "ALL". A status of ' ' leads to "Read: YES"
// in kHeaderBlock, while '*' leads to "Read: NO" in ReadStatusAndReference.
MessageHeader Header(const std::string& from = "JOHN Q SMITH", char status = ' ') {
  return SampleHeader("ALL", from, status);
}

class MessageFormatTest : public testing::Test {
 protected:
  // ConferenceTable is resized to kConferenceSlots so that index 12 exists. The header block
  // expects "Conf: (12) Cooking" from it.
  MessageFormatTest() {
    program.BoardName = "Quillpost Demo BBS";
    program.ConferenceTable.resize(kConferenceSlots);
    program.ConferenceTable[12].name = "Cooking";
    program.ConferenceLimit = 15;
    SetLines({"Hello there.", "", "Bye."});
  }
  // Lines are stored converted from code page 437 to UTF-8. MessageLineCount is kept equal to
  // their number because Format passes it to FormatMessage as the count of lines to write.
  void SetLines(const std::vector<std::string>& lines) {
    program.CurrentMessage.lines.clear();
    for (const std::string& line : lines) program.CurrentMessage.lines.push_back(Cp437LineToUtf8(line));
    program.MessageLineCount = static_cast<int>(lines.size());
  }
  // FormatMessage appends to an existing file (see SavingTwiceAppendsTwoCopies). The file is
  // therefore removed first so the result holds this call's output alone. all_lines defaults to
  // true, which keeps tagline blocks.
  std::string Format(const MessageHeader& header, int style, bool with_header, bool all_lines = true) {
    std::string path = dir / "out.txt";
    std::filesystem::remove(path);
    EXPECT_EQ(FormatMessage(program, header, style, program.MessageLineCount, path, with_header, all_lines), 1);
    return ReadFile(path);
  }
  // Printing to "LPT1" runs the command in QPRDR_PRINTER. This script appends its input to
  // dir/printed, so tests can read what was printed.
  void UsePrinterScript() {
    rig.system.SetEnv("QPRDR_PRINTER", WriteShellScript(dir / "print", PrinterAppendingTo(dir / "printed")));
  }

  TestRig rig;
  Program& program = rig.program;
  TempDir dir;
};

// std::string::resize pads with spaces or cuts the text, so the result is always exactly width
// long. For example, "ALL" at width 25 becomes "ALL" followed by 22 spaces.
std::string Padded(const std::string& text, std::size_t width) {
  std::string padded = text;
  padded.resize(width, ' ');
  return padded;
}

// The expected header is six CRLF-ended rows. A 78-character '=' rule comes first, then the
// Date/Number/board row, To/Refer#, From/Read, Subj/Conf, and a 78-character '-' rule. To, From
// and Subj values are padded to 25 columns.
const std::string kHeaderBlock =
    std::string(78, '=') + "\r\n" + "Date: 06-15-94 (12:34)           Number: 4711   " + "   " +
    "    Quillpost Demo BBS\r\n" + "  To: " + Padded("ALL", 25) + "  Refer#: 4700   \r\n" + "From: " +
    Padded("JOHN Q SMITH", 25) + "    Read: YES\r\n" + "Subj: " + Padded("Lunch plans", 25) +
    "    Conf: (12) Cooking\r\n" + std::string(78, '-') + "\r\n";

TEST_F(MessageFormatTest, HeaderBlockAndText) {
  EXPECT_EQ(Format(Header(), kQuoteNone, true), kHeaderBlock + "Hello there.\r\n\r\nBye.\r\n");
}

TEST_F(MessageFormatTest, ReadStatusAndReference) {
  MessageHeader header = Header("JOHN", '*');
  // With header byte 108 set to '0', the expected output shows "Refer#: NONE" in place of the 4700
  // from kHeaderBlock.
  header[108] = '0';
  std::string out = Format(header, kQuoteNone, true);
  EXPECT_NE(out.find("Refer#: NONE\r\n"), std::string::npos);
  EXPECT_NE(out.find("    Read: NO\r\n"), std::string::npos);
}

TEST_F(MessageFormatTest, QuotePrefixes) {
  struct Case {
    std::string from;
    int style;
    std::string quote;
    std::string prefix;
  };
  // Expected prefixes: "JOHN Q SMITH" gives "JQ>" and "mary Ann" gives "A>". "jo" gets the bare
  // quote string. The fixed style uses the quote string whole. kQuoteNone and the unknown style 7
  // both give an empty prefix.
  for (const Case& c : {Case{"JOHN Q SMITH", kQuoteInitials, ">", "JQ>"}, Case{"ALICE", kQuoteInitials, ">", "A>"},
                        Case{std::string(25, 'X'), kQuoteInitials, ">", "X>"},
                        Case{"mary Ann", kQuoteInitials, ">", "A>"}, Case{"jo", kQuoteInitials, ">", ">"},
                        Case{"JOHN Q SMITH", kQuoteFixed, "::>", "::>"}, Case{"JOHN", kQuoteNone, ">", ""},
                        Case{"JOHN", 7, ">", ""}}) {
    // Set for every case, because both the fixed and the initials results end with this string.
    program.config.QuotePrefix = c.quote;
    EXPECT_EQ(QuotePrefixFor(program.config, Header(c.from), c.style), c.prefix) << c.from << " " << c.style;
  }
}

TEST_F(MessageFormatTest, QuoteFileCarriesThePrefixOnHeaderLinesTwoToFive) {
  std::string initials = Format(Header(), kQuoteInitials, true);
  // The '=' rule plus CRLF takes 80 bytes and carries no prefix. The second header row therefore
  // starts at offset 80 with "JQ>Date: ".
  EXPECT_EQ(initials.substr(0, 80), std::string(78, '=') + "\r\n");
  EXPECT_EQ(initials.substr(80, 9), "JQ>Date: ");
  EXPECT_NE(initials.find("\r\nJQ>Subj: "), std::string::npos);
  EXPECT_NE(initials.find("\r\n" + std::string(78, '-') + "\r\nJQ>Hello there.\r\nJQ>\r\nJQ>Bye.\r\n"),
            std::string::npos);
  std::string fixed = Format(Header(), kQuoteFixed, true);
  // With the fixed style, the '-' rule itself carries the ">" prefix. With initials, the
  // expectation above has it bare.
  EXPECT_NE(fixed.find("\r\n>" + std::string(78, '-') + "\r\n>Hello"), std::string::npos);
}

TEST_F(MessageFormatTest, LongLinesWrapAt79ColumnsAndQuotesKeepTheirPrefix) {
  const std::string words = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi";
  // The first line is too long for one row. The second already starts with a quote prefix "JS> "
  // of its own.
  SetLines({words + " " + words, "JS> " + words});
  const std::string saved = Format(Header(), kQuoteNone, false);
  // Breaks fall between words. The continuation of the "JS> " line repeats "JS> ", so a quote
  // stays marked after wrapping.
  EXPECT_EQ(saved,
            "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi\r\n"
            "omicron pi alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu\r\n"
            "nu xi omicron pi\r\n"
            "JS> alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi\r\n"
            "JS> omicron pi\r\n");
  // A quote: every row fits 79 columns with the prefix, and the quoted
  // line keeps its own prefix on its continuation.
  const std::string quoted = Format(Header(), kQuoteInitials, false);
  std::size_t start = 0;
  // Walks the output one CRLF-ended row at a time. Every row, including the JQ> prefix, must fit
  // in 79 columns.
  for (std::size_t end; (end = quoted.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string row = quoted.substr(start, end - start);
    EXPECT_LE(row.size(), 79u) << row;
    EXPECT_EQ(row.substr(0, 3), "JQ>") << row;
  }
  // The continuation carries both prefixes, the new "JQ>" in front of the line's own "JS> ".
  EXPECT_NE(quoted.find("\r\nJQ>JS> omicron pi\r\n"), std::string::npos) << quoted;
}

TEST_F(MessageFormatTest, CharactersCodePage437LacksAreKeptOnAUtf8System) {
  // The line is assigned as UTF-8 directly, without Cp437LineToUtf8. It holds a euro sign, which
  // code page 437 lacks, and é, which it has.
  program.CurrentMessage.lines = {"euro \u20AC, \u00E9t\u00E9"};
  program.MessageLineCount = 1;
  rig.system.SetEnv("LC_ALL", "C.UTF-8");
  EXPECT_EQ(Format(Header(), kQuoteNone, false), "euro \u20AC, \u00E9t\u00E9\r\n");
  rig.system.SetEnv("LC_ALL", "C");
  // Under the C locale, the euro sign becomes '?' and é is written as code page 437 byte 0x82.
  EXPECT_EQ(Format(Header(), kQuoteNone, false), "euro ?, \x82t\x82\r\n");
  // Text code page 437 holds stays code page 437 everywhere.
  program.CurrentMessage.lines = {"\u00E9t\u00E9"};
  rig.system.SetEnv("LC_ALL", "C.UTF-8");
  // Even on a UTF-8 system, a line made only of characters code page 437 holds is written in code
  // page 437.
  EXPECT_EQ(Format(Header(), kQuoteNone, false), "\x82t\x82\r\n");
}

// Saved, printed and quoted text is plain text: the codes that colour the
// message on screen are left out, and so is every other escape sequence.
TEST_F(MessageFormatTest, ColourCodesAreLeftOut) {
  // The literal is split after "\x01" so that the following 'B' is not read as another hex digit
  // of the escape. The expected text drops the \x01 codes, the CSI sequences and the BEL-ended OSC
  // title.
  SetLines({"\x1B[1;31mRed\x1B[0m and \x01" "Bblue\x01N.", "\x1B]0;title\x07\x1B[2JPlain."});
  EXPECT_EQ(Format(Header(), kQuoteNone, false), "Red and blue.\r\nPlain.\r\n");
  program.config.QuotePrefix = ">";
  EXPECT_EQ(Format(Header(), kQuoteFixed, false), ">Red and blue.\r\n>Plain.\r\n");
}

TEST_F(MessageFormatTest, TaglineBlockIsLeftOutUnlessAllLines) {
  // A "---" line followed by a line carrying the \xFE mark starts the tagline block. Without
  // all_lines, that block and every line after it ("after") are dropped.
  SetLines({"My reply.", "---", " \xFE QP 1.38 \xFE Some tagline", "after"});
  EXPECT_EQ(Format(Header(), kQuoteNone, false, false), "My reply.\r\n");
  EXPECT_EQ(Format(Header(), kQuoteNone, false, true), "My reply.\r\n---\r\n \xFE QP 1.38 \xFE Some tagline\r\nafter\r\n");
  // Here nothing is dropped. The first "---" is followed by an ordinary line, and the '*' form of
  // the mark is not treated as a tagline.
  SetLines({"---", "not a tagline", "---", " * QP 1.38 * plain mark"});
  EXPECT_EQ(Format(Header(), kQuoteNone, false, false), "---\r\nnot a tagline\r\n---\r\n * QP 1.38 * plain mark\r\n");
}

TEST_F(MessageFormatTest, PlainTaglineMarkIsNotRecognisedUnderSwitchF) {
  // Switch F writes the mark with '*' for its squares; a reply re-edited
  // then keeps its tagline block.
  program.PlainTaglineMark = 1;
  program.TaglineMark = " * QP 1.38 *";
  SetLines({"My reply.", "---", " * QP 1.38 * Some tagline"});
  EXPECT_EQ(Format(Header(), kQuoteNone, false, false), "My reply.\r\n---\r\n * QP 1.38 * Some tagline\r\n");
}

TEST_F(MessageFormatTest, SavingTwiceAppendsTwoCopies) {
  std::string path = dir / "saved.txt";
  // Calls FormatMessage directly with a count of 3. Because the output is appended, a second call
  // to the same path leaves two full copies in the file.
  ASSERT_EQ(FormatMessage(program, Header(), kQuoteNone, 3, path, true, true), 1);
  ASSERT_EQ(FormatMessage(program, Header(), kQuoteNone, 3, path, true, true), 1);
  std::string one = kHeaderBlock + "Hello there.\r\n\r\nBye.\r\n";
  EXPECT_EQ(ReadFile(path), one + one);
}

TEST_F(MessageFormatTest, OutputThatCannotBeOpenedGivesZero) {
  // The parent directories do not exist, so the open fails and the call returns 0.
  EXPECT_EQ(FormatMessage(program, Header(), kQuoteNone, 3, dir / "no/such/dir/x.txt", true, true), 0);
}

TEST_F(MessageFormatTest, PrintingEndsWithAFormFeed) {
  UsePrinterScript();
  // "LPT1" goes to the printer command rather than to a file named LPT1. The printed bytes end
  // with a form feed (0x0C).
  ASSERT_EQ(FormatMessage(program, Header(), kQuoteNone, 3, "LPT1", true, true), 1);
  EXPECT_EQ(ReadFile(dir / "printed"), kHeaderBlock + "Hello there.\r\n\r\nBye.\r\n\x0C");
  EXPECT_FALSE(std::filesystem::exists("LPT1"));
}

TEST_F(MessageFormatTest, WriteThatFailsGivesZero) {
  // /dev/full opens, but every write to it fails as on a full disk.
  EXPECT_EQ(FormatMessage(program, Header(), kQuoteNone, 3, "/dev/full", true, true), 0);
  UsePrinterScript();
  // Replaces the script with a command that reads everything and exits with 1. The nonzero exit
  // alone makes the call return 0.
  rig.system.SetEnv("QPRDR_PRINTER", "cat > /dev/null; exit 1");
  EXPECT_EQ(FormatMessage(program, Header(), kQuoteNone, 3, "LPT1", true, true), 0);
}

TEST_F(MessageFormatTest, PrintThatFailsIsReported) {
  rig.system.SetEnv("QPRDR_PRINTER", "cat > /dev/null; exit 1");
  // This Enter is queued to dismiss the WARNING box.
  rig.terminal.Type("\r");
  EXPECT_FALSE(PrintMessage(program, Header(), 3));
  EXPECT_EQ(rig.terminal.PendingKeys(), 0u);  // the WARNING box waited for its key
  EXPECT_NE(rig.terminal.ScreenText().find("The print command failed."), std::string::npos);

  // A separate rig with a command that succeeds. Its conference table is sized as the fixture
  // does, since this rig lacks the fixture's setup.
  TestRig printed;
  printed.program.ConferenceTable.resize(kConferenceSlots);
  printed.system.SetEnv("QPRDR_PRINTER", "cat > /dev/null");
  EXPECT_TRUE(PrintMessage(printed.program, Header(), 3));
  EXPECT_EQ(printed.terminal.ScreenText().find("WARNING"), std::string::npos);
}

TEST_F(MessageFormatTest, PrinterNotReadyAsksUntilTheUserGivesUp) {
  // The printer command names a file that does not exist. The keys "xYN" are all taken before the
  // call gives up with 0, and nothing reaches dir/printed.
  rig.system.SetEnv("QPRDR_PRINTER", dir / "switched-off");
  rig.terminal.Type("xYN");
  EXPECT_EQ(FormatMessage(program, Header(), kQuoteNone, 3, "LPT1", true, true), 0);
  EXPECT_EQ(rig.terminal.PendingKeys(), 0u);
  EXPECT_NE(rig.terminal.ScreenText().find("Printer error. Continue? [Y/N]"), std::string::npos);
  // The cause stands below the question.
  EXPECT_NE(rig.terminal.ScreenText().find("No print command " + (dir / "switched-off").substr(0, 27)),
            std::string::npos)
      << rig.terminal.ScreenText();
  EXPECT_FALSE(std::filesystem::exists(dir / "printed"));
}

TEST(SafeConferenceNameTest, NamesFromThePacketCannotSteerThePath) {
  struct Case {
    std::string name, safe;
  };
  // Every '/', '\\', ':' and '*', every control byte and every non-ASCII byte becomes '_'. A name
  // that is exactly ".." becomes "__". "../etc" keeps its dots as ".._etc" because the slash is
  // already replaced.
  for (const Case& c : {Case{"Cooking", "Cooking"}, Case{"Ham Radio", "Ham Radio"}, Case{"C/C++", "C_C++"},
                        Case{"..", "__"}, Case{"../etc", ".._etc"}, Case{"a\\b:c*", "a_b_c_"},
                        Case{std::string("x\x01\xE4y", 4), "x__y"}}) {
    EXPECT_EQ(SafeConferenceName(c.name), c.safe) << c.name;
  }
}

class SaveDialogTest : public MessageFormatTest {
 protected:
  std::string Saved(const std::string& name) { return ReadFile(dir / name); }
};

// A new size while the name is typed: the dialog stands again with the
// name as typed so far, and the message is saved under the whole name;
// F1 over it shows its keys at the new size.
TEST_F(SaveDialogTest, TheNameTypedSoFarIsKeptAtANewSize) {
  program.config.SaveDir = dir.dir();
  // End moves past the directory already filled in from SaveDir. "KE" is typed before the resize
  // and "PT" after it, so the file is saved as KEPT.
  rig.terminal.Key(key::kEnd).Type("KE").Resize(120, 40).Type("PT").Key(key::kEnter);
  SaveMessageDialog(program, Header());
  EXPECT_TRUE(std::filesystem::exists(dir / "KEPT"));

  // The background is marked so ShowsBackgroundRow can check the bottom row at the new size. The
  // script then ends with help open, which throws ScriptExhausted and leaves the screen for
  // inspection.
  const MarkedBackground message(program);
  rig.terminal.Key(key::kEnd).Type("X").Key(key::kF1).Resize(200, 60);
  EXPECT_THROW(SaveMessageDialog(program, Header()), ScriptExhausted);
  const Console& shown = rig.terminal.Screen();
  // The dialog's inside starts at column 4, row 9.
  EXPECT_EQ(TextAt(shown, 5, 10, 10), "Filename: ");
  EXPECT_NE(shown.RowText(10).find(dir.dir() + "X"), std::string::npos) << shown.RowText(10);
  EXPECT_NE(rig.terminal.ScreenText().find(" Save Help "), std::string::npos);
  EXPECT_TRUE(ShowsBackgroundRow(shown, 59));
}

TEST_F(SaveDialogTest, ConferenceMacroIsMainOrTheConferenceName) {
  // The @CONF@ macro in SaveDir becomes MAIN for conference 0. For conference 12 it becomes the
  // table's name, Cooking.
  program.config.SaveDir = dir.dir() + "@CONF@.TXT";
  program.MessageConference = 0;
  rig.terminal.Key(key::kEnter);
  SaveMessageDialog(program, Header());
  EXPECT_EQ(Saved("MAIN.TXT"), kHeaderBlock + "Hello there.\r\n\r\nBye.\r\n");

  program.MessageConference = 12;
  // F9 accepts the name just as Enter does.
  rig.terminal.Key(key::kF9);
  SaveMessageDialog(program, Header());
  EXPECT_TRUE(std::filesystem::exists(dir / "Cooking.TXT"));
}

TEST_F(SaveDialogTest, ConferenceNameWithASlashStaysInTheChosenDirectory) {
  // The slash in "../x" is replaced, so the file lands in sub as ".._x.TXT" rather than one
  // directory up.
  program.ConferenceTable[12].name = "../x";
  program.MessageConference = 12;
  program.config.SaveDir = dir.dir() + "sub/@CONF@.TXT";
  std::filesystem::create_directory(dir / "sub");
  rig.terminal.Key(key::kEnter);
  SaveMessageDialog(program, Header());
  EXPECT_TRUE(std::filesystem::exists(dir / "sub/.._x.TXT"));
  EXPECT_FALSE(std::filesystem::exists(dir / "x.TXT"));
}

TEST_F(SaveDialogTest, WindowTypedNameAndRestartAfterOtherKeys) {
  program.config.SaveDir = dir.dir();
  program.MessageConference = 0;
  // The macro is typed by hand and is still expanded. Tab and Up before Enter leave the typed name
  // as it was.
  rig.terminal.Key(key::kEnd).Type("@CONF@.txt").Key(key::kTab).Key(key::kUp).Key(key::kEnter);
  SaveMessageDialog(program, Header());
  EXPECT_TRUE(std::filesystem::exists(dir / "MAIN.txt"));
  // The window: the name at (2,2) and the footer at (2,4) of the inside.
  const Console& screen = rig.terminal.Screen();
  EXPECT_EQ(screen.RowText(10).substr(4, 10), "Filename: ");
  EXPECT_EQ(screen.RowText(12).substr(4, 73),
            "<Esc> - Cancel                                              <F9> - Accept");
  EXPECT_EQ(screen.RowText(8).substr(33, 14), " Save Message ");
  // The dialog has closed its window by the time it returns.
  EXPECT_EQ(program.windows.Count(), 0);
}

TEST_F(SaveDialogTest, EscSavesNothing) {
  program.config.SaveDir = dir.dir() + "x.txt";
  // Esc after typing cancels, so the directory stays empty.
  rig.terminal.Type("Q").Key(key::kEsc);
  SaveMessageDialog(program, Header());
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// Paths on Linux are case-sensitive: the name is saved as typed.
TEST_F(SaveDialogTest, TypedNameKeepsItsCase) {
  // An empty SaveDir leaves the typed absolute path as the whole name. The Saved directory is made
  // after the keys are queued, which works because they are read only when the dialog runs.
  program.config.SaveDir = "";
  rig.terminal.Type(dir.dir() + "Saved/Lunch.txt").Key(key::kEnter);
  std::filesystem::create_directory(dir / "Saved");
  SaveMessageDialog(program, Header());
  EXPECT_EQ(ReadFile(dir / "Saved/Lunch.txt"), kHeaderBlock + "Hello there.\r\n\r\nBye.\r\n");
}

TEST_F(SaveDialogTest, SaveThatFailsIsReported) {
  // A fresh rig for each case keeps one case's screen text and leftover keys from counting in the
  // next. Enter accepts the name and "\r" dismisses the error box.
  const struct Case {
    const char* name;
    std::string file;
  } cases[] = {
      {"no such directory", dir / "missing/x.txt"},
      {"disk full", "/dev/full"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TestRig failing;
    failing.program.ConferenceTable.resize(kConferenceSlots);
    failing.program.config.SaveDir = test.file;
    failing.terminal.Key(key::kEnter).Type("\r");
    SaveMessageDialog(failing.program, Header());
    EXPECT_EQ(failing.terminal.PendingKeys(), 0u);
    EXPECT_NE(failing.terminal.ScreenText().find("Unable to write the file. The message was not saved."),
              std::string::npos);
    EXPECT_EQ(failing.program.windows.Count(), 0);
  }
}


// A save file that fills the disk half-way through a message: the user is
// told, and the messages saved in it before stay whole, with no torn
// message after them.
TEST_F(SaveDialogTest, ASaveThatFillsTheDiskLeavesTheFileAsItWas) {
  const std::string earlier = kHeaderBlock + "Saved before.\r\n";
  WriteFile(dir / "keep.txt", earlier);
  program.config.SaveDir = dir.dir() + "keep.txt";
  rig.terminal.Key(key::kEnter).Type("\r");
  {
    // While this fault is in scope, writes under dir fail with ENOSPC. It ends with the block,
    // before the file is read back.
    ScopedFileFault fault(FileFault{dir.dir(), FileOperation::kWrite, ENOSPC, 20});
    SaveMessageDialog(program, Header());
  }
  EXPECT_NE(rig.terminal.ScreenText().find("Unable to write the file. The message was not saved."), std::string::npos);
  // The file keeps only what it held before, with nothing of the failed message appended.
  EXPECT_EQ(ReadFile(dir / "keep.txt"), earlier);
}

}  // namespace
