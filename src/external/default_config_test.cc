/*
 * Tests the setup side of the configuration: MakeDefaultConfig and its environment lookups, the
 * default colour table, SettingsTooLong, and RunSetup run in a temporary program directory with
 * scripted input. Answers builds a whole dialogue's input from kPromptOrder, so a dialogue test
 * names only the settings it changes, and kPromptOrder must match the order in which EditSettings
 * asks. QpconfigTest makes the temporary directory current before each test. Its out_ and err_
 * collect the output of every Run in a test and are not emptied between runs. Files are compared
 * byte for byte with SerializeConfig output, so fields the dialogue never touches are shown to
 * survive a save.
 */
#include "external/default_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "platform/system.h"
#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;

// The lookups tried in order: VISUAL before EDITOR, then "vi" when neither is set, and USER before
// LOGNAME; the name is upper-cased, so "alice" becomes "ALICE".
TEST(DefaultConfig, EditorAndUserComeFromTheEnvironment) {
  System system;
  system.SetEnv("USER", "alice");
  system.UnsetEnv("VISUAL");
  system.SetEnv("EDITOR", "nano");
  ConfigRecord config = MakeDefaultConfig(system, "/home/alice/qp/");
  EXPECT_EQ(config.UserName, "ALICE");
  EXPECT_EQ(config.EditorCommand, "nano");
  system.SetEnv("VISUAL", "emacs -nw");
  EXPECT_EQ(MakeDefaultConfig(system, "/x/").EditorCommand, "emacs -nw");
  system.UnsetEnv("VISUAL");
  system.UnsetEnv("EDITOR");
  EXPECT_EQ(MakeDefaultConfig(system, "/x/").EditorCommand, "vi");
  system.UnsetEnv("USER");
  system.SetEnv("LOGNAME", "carol");
  EXPECT_EQ(MakeDefaultConfig(system, "/x/").UserName, "CAROL");
}

TEST(DefaultConfig, DirectoriesAndFilesLieInTheProgramDirectory) {
  System system;
  ConfigRecord config = MakeDefaultConfig(system, "/home/u/qp/");
  EXPECT_EQ(config.ProgramDir, "/home/u/qp/");
  EXPECT_EQ(config.PacketDir, "/home/u/qp/packets/");
  EXPECT_EQ(config.ReplyDir, "/home/u/qp/replies/");
  // The save setting names a file per conference, not a directory, so it ends in "@CONF@.TXT"
  // rather than '/'.
  EXPECT_EQ(config.SaveDir, "/home/u/qp/saved/@CONF@.TXT");
  EXPECT_EQ(config.ZipExtract, "unzip -o -j -qq");
  EXPECT_EQ(config.ZipAdd, "zip -j -q");
  EXPECT_EQ(config.QuoteFileName, "QUOTE.TXT");
  EXPECT_EQ(config.MessageFileName, "MSGTMP");
}

TEST(DefaultConfig, EveryColourSlotIsSetAndReadable) {
  std::array<std::uint16_t, kColourSlots> colours = DefaultColourTable();
  std::set<std::uint16_t> distinct;
  for (int slot = 0; slot < kColourSlots; ++slot) {
    std::uint16_t attribute = colours[slot];
    // Below 0x80 means bit 7 (blink) and the whole high byte are clear.
    EXPECT_LT(attribute, 0x80) << "slot " << slot << " blinks or has a high byte";
    // The low nibble is the text colour and bits 4 to 6 the background; e.g. 0x07 has text 7 on
    // background 0.
    EXPECT_NE(attribute & 0x0F, (attribute >> 4) & 0x07) << "slot " << slot << " has text on its own colour";
    distinct.insert(attribute);
  }
  EXPECT_GT(distinct.size(), 8u);  // a scheme, not one colour everywhere
  // Message text is light on black; the warning box stands out from questions.
  EXPECT_EQ(colours[12], 0x07);
  EXPECT_NE(colours[29], colours[26]);
}

// The program directory "/" + 60 characters + "/" is 62 characters, so PacketDir becomes 62 + 8
// ("packets/") = 70, over the 63 its field holds; ZipAdd does not depend on the directory and
// stays short.
TEST(DefaultConfig, TooLongPathsAreNamed) {
  System system;
  ConfigRecord config = MakeDefaultConfig(system, "/" + std::string(60, 'd') + "/");
  std::vector<std::string> too_long = SettingsTooLong(config);
  EXPECT_NE(std::find(too_long.begin(), too_long.end(), "PacketDir"), too_long.end());
  EXPECT_EQ(std::find(too_long.begin(), too_long.end(), "ZipAdd"), too_long.end());
  // With "/short/" every derived path fits, so nothing is named.
  EXPECT_TRUE(SettingsTooLong(MakeDefaultConfig(system, "/short/")).empty());
}

// The settings the dialogue asks for, in its order.
constexpr const char* kPromptOrder[] = {
    "UserName",      "ArcExtract",    "ArcAdd",          "ZipExtract",      "ZipAdd",
    "EditorCommand", "EditorOptions", "QuoteToEditor",   "QuoteFileName",   "MessageFileName",
    "PacketDir",     "ReplyDir",      "SaveDir",         "AddressBookFile", "SoundOn",
    "SavePlace",     "ReadDirection", "QuoteStyle",      "QuotePrefix",     "UnpackReplies",
    "RepliesInPacket", "WipeWork"};

// Input for a whole dialogue: Enter for every setting not named, the given
// lines (one or more, each ending with '\n') for those named.
std::string Answers(const std::map<std::string, std::string>& lines) {
  // A named setting's text goes in as it stands, so it may hold several lines: a refused answer
  // followed by Enter, or a directory followed by the answer to the create question.
  std::string input;
  for (const char* name : kPromptOrder) {
    auto found = lines.find(name);
    input += found == lines.end() ? "\n" : found->second;
  }
  return input;
}

// A configuration that is not the defaults, with taglines and hot keys.
ConfigRecord OwnSettings(const std::string& dir) {
  // Fields not set here keep ConfigRecord's own initial values; the taglines and hot key are
  // fields the dialogue never asks for, so a save must carry them over unchanged.
  ConfigRecord mine;
  mine.UserName = "CAROL";
  mine.ZipExtract = "my-unzip";
  mine.EditorCommand = "ed";
  mine.PacketDir = dir + "in/";
  mine.ReplyDir = dir + "out/";
  mine.SaveDir = dir + "@CONF@.TXT";
  mine.ProgramDir = dir;
  mine.TaglineCount = 2;
  mine.TaglineTable = {"first tagline", "second tagline"};
  mine.HotKeyTable[3] = "ls -l";
  return mine;
}

class QpconfigTest : public ::testing::Test {
 protected:
  // RunSetup works in the current directory, so it is pointed at the temporary one; guard_ is
  // declared before dir_ and is therefore destroyed after it.
  void SetUp() override {
    fs::current_path(dir_.path());
    system_.SetEnv("USER", "bob");
    system_.SetEnv("EDITOR", "ed");
    system_.UnsetEnv("VISUAL");
  }
  int Run(bool interactive = false, const std::string& input = "") {
    // A fresh stream per run, so unread input never carries into the next run.
    std::istringstream in(input);
    return RunSetup(system_, in, out_, err_, interactive);
  }
  // Writes `config` as the existing file and returns its bytes.
  std::string WriteExisting(const ConfigRecord& config) {
    // The bytes are returned so a test can compare the file after a run with exactly what was
    // there before.
    std::string bytes = SerializeConfig(config);
    WriteFile(ConfigPath(), bytes);
    return bytes;
  }
  ConfigRecord ReadBack() const {
    ConfigRecord read;
    EXPECT_TRUE(ParseConfig(ReadFile(ConfigPath()), read));
    return read;
  }
  std::string ConfigPath() const { return dir_ / "QP-RDR.CFG"; }

  CurrentDirGuard guard_;
  TempDir dir_;
  System system_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(QpconfigTest, WritesADefaultFileThatReadsBack) {
  // No file and no terminal: the defaults are written and reported, with status 0.
  ASSERT_EQ(Run(), 0) << err_.str();
  std::string bytes = ReadFile(ConfigPath());
  EXPECT_EQ(bytes.size(), static_cast<std::size_t>(kConfigFixedSize));
  ConfigRecord read;
  ASSERT_TRUE(ParseConfig(bytes, read));
  // ProgramDir equals dir_.dir(), so that path ends with '/' as MakeDefaultConfig requires.
  EXPECT_EQ(read.ProgramDir, dir_.dir());
  EXPECT_EQ(read.PacketDir, dir_.dir() + "packets/");
  EXPECT_EQ(read.UserName, "BOB");
  EXPECT_EQ(read.EditorCommand, "ed");
  EXPECT_EQ(read.ColourTable, DefaultColourTable());
  EXPECT_TRUE(fs::is_directory(dir_ / "packets"));
  EXPECT_TRUE(fs::is_directory(dir_ / "replies"));
  EXPECT_TRUE(fs::is_directory(dir_ / "saved"));
  EXPECT_NE(out_.str().find("PacketDir"), std::string::npos);
  EXPECT_NE(out_.str().find(dir_.dir() + "packets/"), std::string::npos);
}

TEST_F(QpconfigTest, ExistingFileIsReportedAndLeftAsItIsWithoutATerminal) {
  std::string bytes = WriteExisting(OwnSettings(dir_.dir()));
  // Input is there, but nobody is at a terminal: nothing is asked.
  EXPECT_EQ(Run(false, "y\n" + Answers({{"ZipExtract", "other\n"}})), 0);
  EXPECT_EQ(ReadFile(ConfigPath()), bytes);
  EXPECT_NE(out_.str().find("my-unzip"), std::string::npos);
  EXPECT_NE(out_.str().find("left as it is"), std::string::npos);
  EXPECT_EQ(out_.str().find("Change settings?"), std::string::npos);
  // Reporting an existing file does not make the default directories.
  EXPECT_FALSE(fs::exists(dir_ / "packets"));
}

TEST_F(QpconfigTest, ExistingFileInAnyCaseIsLeftAlone) {
  std::string bytes = SerializeConfig(ConfigRecord{});
  // Only a lower-case name exists; it must count as the configuration, and no upper-case file may
  // be written beside it.
  WriteFile(dir_ / "qp-rdr.cfg", bytes);
  EXPECT_EQ(Run(), 0);
  EXPECT_FALSE(fs::exists(ConfigPath()));
  EXPECT_EQ(ReadFile(dir_ / "qp-rdr.cfg"), bytes);
}

TEST_F(QpconfigTest, ForeignFileIsNotOverwritten) {
  for (bool interactive : {false, true}) {
    SCOPED_TRACE(interactive);
    // Each pass writes the foreign file again, so the interactive pass starts from the same bytes;
    // both passes end with status 1.
    WriteFile(ConfigPath(), "V9.99 something else");
    EXPECT_EQ(Run(interactive, "y\n" + Answers({}) + "y\n"), 1);
    EXPECT_EQ(ReadFile(ConfigPath()), "V9.99 something else");
    EXPECT_NE(err_.str().find("left as it is"), std::string::npos);
    EXPECT_EQ(out_.str().find("Change settings?"), std::string::npos);
  }
}

TEST_F(QpconfigTest, EditingChangesOnlyTheBytesOfTheEditedFields) {
  const ConfigRecord mine = OwnSettings(dir_.dir());
  const std::string before = WriteExisting(mine);
  // The editor command loses its surrounding spaces, while " > " keeps its spaces because it is
  // exactly the 3 characters QuotePrefix holds; the final "\n" answers the save question.
  const std::string input = "y\n" + Answers({{"EditorCommand", "  nano -r 72  \n"},
                                             {"SavePlace", "2\n"},
                                             {"QuotePrefix", " > \n"}}) +
                            "\n";  // Save: Enter is yes
  ASSERT_EQ(Run(true, input), 0) << err_.str();

  ConfigRecord expected = mine;
  expected.EditorCommand = "nano -r 72";
  expected.SavePlace = 2;
  expected.QuotePrefix = " > ";
  const std::string after = ReadFile(ConfigPath());
  EXPECT_EQ(after, SerializeConfig(expected));
  ASSERT_EQ(after.size(), before.size());
  // EditorCommand at 295 (64 bytes), SavePlace at 821, QuotePrefix at 847.
  auto in_edited_field = [](std::size_t offset) {
    // Field widths taken from the file layout: 64 bytes for EditorCommand, 2 for SavePlace and 4
    // for QuotePrefix; any other changed byte fails the test.
    return (offset >= 295 && offset < 359) || (offset >= 821 && offset < 823) || (offset >= 847 && offset < 851);
  };
  int changed = 0;
  for (std::size_t offset = 0; offset < after.size(); ++offset) {
    if (after[offset] == before[offset]) continue;
    ++changed;
    EXPECT_TRUE(in_edited_field(offset)) << "byte " << offset << " changed";
  }
  // Guards against the loop passing with no difference at all.
  EXPECT_GT(changed, 0);
  // A prompt is indented two spaces and shows the current value in brackets.
  EXPECT_NE(out_.str().find("  EditorCommand [ed]: "), std::string::npos);
  EXPECT_NE(out_.str().find("Save these settings? [Y/n] "), std::string::npos);
}

TEST_F(QpconfigTest, EnterEverywhereKeepsTheFileAsItWas) {
  const std::string before = WriteExisting(OwnSettings(dir_.dir()));
  // Enter for every setting and "y" to save must write back the very bytes that were read.
  ASSERT_EQ(Run(true, "y\n" + Answers({}) + "y\n"), 0) << err_.str();
  EXPECT_EQ(ReadFile(ConfigPath()), before);
}

TEST_F(QpconfigTest, FileIsUnchangedUnlessTheUserSaves) {
  // UserName and WipeWork are the first and last settings asked, so these edits span the whole
  // dialogue.
  const std::string edits = Answers({{"UserName", "ZED\n"}, {"WipeWork", "0\n"}});
  const struct {
    const char* what;
    std::string input;
  } cases[] = {
      {"change declined", "n\n"},
      {"change declined by Enter", "\n"},
      {"end of input at the first question", ""},
      {"end of input after the first setting", "y\nZED\n"},
      {"end of input while asked again", "y\n" + std::string(26, 'X') + "\n"},
      {"end of input at the save question", "y\n" + edits},
      {"save declined", "y\n" + edits + "n\n"},
      {"end of input at the directory question", "y\n" + Answers({}).substr(0, 10) + dir_.dir() + "new\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from the same file, so each one shows that it alone left it unchanged.
    const std::string before = WriteExisting(OwnSettings(dir_.dir()));
    EXPECT_EQ(Run(true, c.input), 0) << err_.str();
    EXPECT_EQ(ReadFile(ConfigPath()), before);
  }
  // Checked once over the output of all cases together.
  EXPECT_NE(out_.str().find("end of input"), std::string::npos);
  EXPECT_NE(out_.str().find("nothing saved"), std::string::npos);
}

TEST_F(QpconfigTest, UnfitAnswersAreAskedAgain) {
  // With the '/' the dialogue appends, 62 'd' characters plus two slashes make 64, one over the 63
  // allowed.
  const std::string long_dir = "/" + std::string(62, 'd');  // 64 characters with its '/'
  const struct {
    const char* setting;
    std::string refused;
    const char* refusal;
  } cases[] = {
      {"UserName", std::string(26, 'N'), "at most 25 characters"},
      {"EditorOptions", std::string(46, 'o'), "at most 45 characters"},
      {"MessageFileName", "MESSAGE.TEXT1", "at most 12 characters"},
      {"ZipAdd", std::string(64, 'z'), "at most 63 characters"},
      {"QuotePrefix", "abcd", "at most 3 characters"},
      {"PacketDir", long_dir, "at most 63 characters"},
      {"ReplyDir", "replies", "full path"},
      {"QuoteToEditor", "maybe", "Y or N"},
      {"SavePlace", "3", "from 0 to 2"},
      {"UnpackReplies", "4", "from 0 to 3"},
      {"RepliesInPacket", "-1", "from 0 to 2"},
      {"ReadDirection", "1", "from 2 to 3"},
      {"SoundOn", "on", "from 0 to 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    const std::string before = WriteExisting(OwnSettings(dir_.dir()));
    // Emptied per case so the refusal found belongs to this setting.
    out_.str("");
    // The unfit answer, then Enter: the setting keeps its value.
    ASSERT_EQ(Run(true, "y\n" + Answers({{c.setting, c.refused + "\n\n"}}) + "y\n"), 0) << err_.str();
    EXPECT_NE(out_.str().find(c.refusal), std::string::npos) << out_.str();
    EXPECT_EQ(ReadFile(ConfigPath()), before);
  }
  // The longest fitting values are taken.
  WriteExisting(OwnSettings(dir_.dir()));
  // Each value is refused one over its limit, then the exact limit is given: 25 characters, 3
  // characters and 3.
  ASSERT_EQ(Run(true, "y\n" +
                          Answers({{"UserName", std::string(26, 'N') + "\n" + std::string(25, 'N') + "\n"},
                                   {"QuotePrefix", "abcd\nabc\n"},
                                   {"UnpackReplies", "4\n3\n"}}) +
                          "y\n"),
            0);
  ConfigRecord read = ReadBack();
  EXPECT_EQ(read.UserName, std::string(25, 'N'));
  EXPECT_EQ(read.QuotePrefix, "abc");
  EXPECT_EQ(read.UnpackReplies, 3);
}

TEST_F(QpconfigTest, DirectoriesGetTheirSlashAndAreCreatedWhenWanted) {
  WriteExisting(OwnSettings(dir_.dir()));
  fs::create_directory(dir_ / "mail");
  const std::string input =
      "y\n" + Answers({{"PacketDir", dir_.dir() + "new/packets\n" + "y\n"},
                       // Declining to create asks again; Enter keeps the old one.
                       {"ReplyDir", dir_.dir() + "typo\n" + "n\n\n"},
                       {"SaveDir", dir_.dir() + "mail\n"}}) +
      "y\n";
  ASSERT_EQ(Run(true, input), 0) << err_.str();
  ConfigRecord read = ReadBack();
  EXPECT_EQ(read.PacketDir, dir_.dir() + "new/packets/");
  EXPECT_TRUE(fs::is_directory(dir_ / "new/packets"));
  EXPECT_EQ(read.ReplyDir, dir_.dir() + "out/");
  EXPECT_FALSE(fs::exists(dir_ / "typo"));
  // The save setting is a file name: a directory gets the name per conference.
  EXPECT_EQ(read.SaveDir, dir_.dir() + "mail/@CONF@.TXT");
  EXPECT_NE(out_.str().find("does not exist"), std::string::npos);
}

TEST_F(QpconfigTest, EmptiedOptionsAndAFirstRunEditedAtOnce) {
  // No file yet: the defaults are written, then edited in the same run.
  ASSERT_EQ(Run(true, "y\n" + Answers({{"EditorOptions", "+set tw=72\n"}, {"ArcAdd", "-\n"}}) + "\n"), 0)
      << err_.str();
  ConfigRecord read = ReadBack();
  EXPECT_EQ(read.EditorOptions, "+set tw=72");
  EXPECT_EQ(read.ArcAdd, "");
  EXPECT_EQ(read.ArcExtract, "arc xon");
  EXPECT_EQ(read.UserName, "BOB");
  EXPECT_EQ(read.ColourTable, DefaultColourTable());
}

TEST_F(QpconfigTest, PrintedLinesFitAnEightyColumnTerminal) {
  ConfigRecord wide = OwnSettings(dir_.dir());
  wide.AddressBookFile = "/" + std::string(62, 'a');
  wide.EditorOptions = std::string(45, 'o');
  WriteExisting(wide);
  // The first run only reports; the second asks, refuses 7 for SoundOn (from 0 to 1), keeps its
  // value by Enter and declines the save.
  ASSERT_EQ(Run(false), 0);
  ASSERT_EQ(Run(true, "y\n" + Answers({{"SoundOn", "7\n\n"}}) + "n\n"), 0);
  // Prompts end without a line end (the user's answer ends the line).
  std::string text = out_.str();
  // Prompts wait on the same line for the answer, so a line end is put after each prompt to split
  // the text into the lines a user would see.
  for (const std::string end_of_prompt : {"]: ", "] "}) {
    for (std::size_t at = 0; (at = text.find(end_of_prompt, at)) != std::string::npos;) {
      // `at` moves past the prompt before the next find, so the same prompt is never matched
      // again.
      text.insert(at += end_of_prompt.size(), "\n");
    }
  }
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // Lines holding the temporary directory are skipped because that path's length depends on the
    // machine.
    if (line.find(dir_.dir()) == std::string::npos) {
      EXPECT_LE(line.size(), 79u) << line;
    }
  }
  // A value too wide to share a line with its name goes on the next line, indented four spaces.
  EXPECT_NE(text.find("  AddressBookFile\n    [/aaaa"), std::string::npos);
}

}  // namespace
