/*
 * Checks the setup program's defaults and its run without a terminal. The plain tests call
 * MakeDefaultConfig, DefaultColourTable and SettingsTooLong with a System whose environment each
 * test sets. QpconfigTest moves into a temporary directory and sets QPRDR there, so RunSetup picks
 * the current directory. Run clears the captured streams and calls RunSetup once. The tests then
 * read the file, the directories and the printed text to see what was written, what was left alone
 * and what was reported.
 */
#include "setup/default_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "core/exit_code.h"
#include "core/file_places.h"
#include "platform/system.h"
#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;

// USER is upper-cased and cut to 25 characters. LOGNAME is only a fallback, and the editor fields
// stay empty whatever VISUAL or EDITOR say.
TEST(DefaultConfig, TheUserComesFromTheEnvironmentAndTheEditorIsChosenWhenItRuns) {
  System system;
  system.SetEnv("USER", "alice");
  system.UnsetEnv("VISUAL");
  system.SetEnv("EDITOR", "nano");
  ConfigRecord config = MakeDefaultConfig(system, "/home/alice/qp/");
  EXPECT_EQ(config.UserName, "ALICE");
  // Never frozen into the file: a later EDITOR is followed.
  EXPECT_EQ(config.EditorCommand, "");
  EXPECT_EQ(config.QuoteToEditor, "Y");
  system.SetEnv("VISUAL", "emacs -nw");
  EXPECT_EQ(MakeDefaultConfig(system, "/x/").EditorCommand, "");
  // With USER gone, EnvOr falls back to LOGNAME, so "carol" becomes "CAROL".
  system.UnsetEnv("USER");
  system.SetEnv("LOGNAME", "carol");
  EXPECT_EQ(MakeDefaultConfig(system, "/x/").UserName, "CAROL");
}

TEST(DefaultConfig, DirectoriesAndFilesLieInTheProgramDirectory) {
  System system;
  system.SetEnv("HOME", "/home/u");
  system.UnsetEnv("XDG_CONFIG_HOME");
  // /home/u/qp/ is not the XDG configuration folder, so DataDirFor keeps every data path below the
  // program directory. SaveDir ends in kSaveFilePattern, here "@CONF@.TXT".
  ConfigRecord config = MakeDefaultConfig(system, "/home/u/qp/");
  EXPECT_EQ(config.ProgramDir, "/home/u/qp/");
  EXPECT_EQ(config.PacketDir, "/home/u/qp/packets/");
  EXPECT_EQ(config.ReplyDir, "/home/u/qp/replies/");
  EXPECT_EQ(config.SaveDir, "/home/u/qp/saved/@CONF@.TXT");
  EXPECT_EQ(config.AddressBookFile, "/home/u/qp/ADDRBOOK.DAT");
  EXPECT_EQ(config.ZipExtract, "unzip -o -j -qq");
  EXPECT_EQ(config.ZipAdd, "zip -j -q");
  EXPECT_EQ(config.QuoteFileName, "QUOTE.TXT");
  EXPECT_EQ(config.MessageFileName, "MSGTMP");
}

TEST(DefaultConfig, AConfigurationInTheXdgFolderKeepsItsMailInTheDataFolder) {
  System system;
  system.SetEnv("HOME", "/home/u");
  system.UnsetEnv("XDG_CONFIG_HOME");
  system.SetEnv("XDG_DATA_HOME", "/data");
  // The second spelling differs only by "./". lexically_normal in DataDirFor makes both match the
  // XDG configuration folder, while ProgramDir keeps the spelling it was given.
  for (const std::string& program_dir : {std::string("/home/u/.config/quillpost/"),
                                         std::string("/home/u/.config/./quillpost/")}) {
    SCOPED_TRACE(program_dir);
    ConfigRecord config = MakeDefaultConfig(system, program_dir);
    EXPECT_EQ(config.ProgramDir, program_dir);
    EXPECT_EQ(config.PacketDir, "/data/quillpost/packets/");
    EXPECT_EQ(config.ReplyDir, "/data/quillpost/replies/");
    EXPECT_EQ(config.SaveDir, "/data/quillpost/saved/@CONF@.TXT");
    EXPECT_EQ(config.AddressBookFile, "/data/quillpost/ADDRBOOK.DAT");
  }
}

TEST(DefaultConfig, EveryColourSlotIsSetAndReadable) {
  std::array<std::uint16_t, kColourSlots> colours = DefaultColourTable();
  std::set<std::uint16_t> distinct;
  for (int slot = 0; slot < kColourSlots; ++slot) {
    std::uint16_t attribute = colours[slot];
    // Below 0x80 means bit 7, the blink bit, is clear and the high byte is zero. The next check
    // compares the foreground nibble with the three background bits that remain.
    EXPECT_LT(attribute, 0x80) << "slot " << slot << " blinks or has a high byte";
    EXPECT_NE(attribute & 0x0F, (attribute >> 4) & 0x07) << "slot " << slot << " has text on its own colour";
    distinct.insert(attribute);
  }
  EXPECT_GT(distinct.size(), 8u);  // a scheme, not one colour everywhere
  // Message text is light on black; the warning box stands out from questions.
  EXPECT_EQ(colours[12], 0x07);
  EXPECT_NE(colours[29], colours[26]);
}

TEST(DefaultConfig, TooLongPathsAreNamed) {
  System system;
  // The program directory is 62 characters, so PacketDir with "packets/" added is 70, above the 63
  // allowed. ZipAdd does not depend on it and stays within its limit.
  ConfigRecord config = MakeDefaultConfig(system, "/" + std::string(60, 'd') + "/");
  std::vector<std::string> too_long = SettingsTooLong(config);
  EXPECT_NE(std::find(too_long.begin(), too_long.end(), "PacketDir"), too_long.end());
  EXPECT_EQ(std::find(too_long.begin(), too_long.end(), "ZipAdd"), too_long.end());
  EXPECT_TRUE(SettingsTooLong(MakeDefaultConfig(system, "/short/")).empty());
}

// A configuration that is not the defaults, with taglines and hot keys.
ConfigRecord OwnSettings(const std::string& dir) {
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
  void SetUp() override {
    // RunSetup finds its path from the current directory, so each test works in its own temporary
    // one.
    fs::current_path(dir_.path());
    // The reader starts qpconfig in the program directory with QPRDR set.
    system_.SetEnv("QPRDR", dir_.dir());
    system_.SetEnv("USER", "bob");
    system_.SetEnv("EDITOR", "ed");
    system_.UnsetEnv("VISUAL");
  }
  int Run() {
    // Both streams are emptied first, so checks after a second Run see only that run's text.
    out_.str("");
    err_.str("");
    return RunSetup(system_, out_, err_);
  }
  // Writes `config` as the existing file and returns its bytes.
  std::string WriteExisting(const ConfigRecord& config) {
    std::string bytes = SerializeConfig(config);
    WriteFile(ConfigPath(), bytes);
    return bytes;
  }
  std::string ConfigPath() const { return dir_ / "QP-RDR.CFG"; }

  // Declared before dir_, so it is built first and destroyed after the temporary directory.
  CurrentDirGuard guard_;
  TempDir dir_;
  System system_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(QpconfigTest, WritesADefaultFileThatReadsBack) {
  // With no file yet the state is kMissing, so EnsureConfigFile writes the defaults and creates
  // their directories.
  ASSERT_EQ(Run(), 0) << err_.str();
  std::string bytes = ReadFile(ConfigPath());
  // With TaglineCount zero, LoadConfigFile expects exactly the fixed size, so a new file holds no
  // tagline records.
  EXPECT_EQ(bytes.size(), static_cast<std::size_t>(kConfigFixedSize));
  ConfigRecord read;
  ASSERT_TRUE(ParseConfig(bytes, read));
  EXPECT_EQ(read.ProgramDir, dir_.dir());
  EXPECT_EQ(read.PacketDir, dir_.dir() + "packets/");
  EXPECT_EQ(read.UserName, "BOB");
  EXPECT_EQ(read.EditorCommand, "");
  EXPECT_EQ(read.QuoteToEditor, "Y");
  EXPECT_EQ(read.ColourTable, DefaultColourTable());
  EXPECT_TRUE(fs::is_directory(dir_ / "packets"));
  EXPECT_TRUE(fs::is_directory(dir_ / "replies"));
  // "saved" comes from the directory part of SaveDir, not from a directory setting of its own.
  EXPECT_TRUE(fs::is_directory(dir_ / "saved"));
  EXPECT_NE(out_.str().find("PacketDir"), std::string::npos);
  EXPECT_NE(out_.str().find(dir_.dir() + "packets/"), std::string::npos);
}

TEST_F(QpconfigTest, StartedAloneWithoutAFileHereItWorksInTheXdgFolders) {
  // Without QPRDR and without a file here, ChooseSetupConfigPath turns to the XDG folders, which
  // the test puts under a HOME inside the temporary directory.
  system_.UnsetEnv("QPRDR");
  system_.SetEnv("HOME", dir_.dir() + "home");
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) system_.UnsetEnv(name);
  ASSERT_EQ(Run(), 0) << err_.str();
  EXPECT_FALSE(fs::exists(ConfigPath()));
  ConfigRecord read;
  ASSERT_TRUE(ParseConfig(ReadFile(dir_.dir() + "home/.config/quillpost/QP-RDR.CFG"), read));
  EXPECT_EQ(read.ProgramDir, dir_.dir() + "home/.config/quillpost/");
  EXPECT_EQ(read.PacketDir, dir_.dir() + "home/.local/share/quillpost/packets/");
  EXPECT_TRUE(fs::is_directory(dir_.dir() + "home/.local/share/quillpost/replies"));
  EXPECT_TRUE(fs::is_directory(dir_.dir() + "home/.cache/quillpost"));

  // A configuration here is the one worked on, as always.
  WriteFile(dir_.dir() + "home/.config/quillpost/QP-RDR.CFG", "left alone");
  // A file in the current directory wins over the XDG one. The XDG file is not even a valid
  // configuration and must stay untouched.
  WriteExisting(ConfigRecord{});
  EXPECT_EQ(Run(), 0) << err_.str();
  EXPECT_NE(out_.str().find(ConfigPath()), std::string::npos) << out_.str();

  fs::remove(ConfigPath());
  WriteFile(dir_.dir() + "a-file", "");
  // A regular file where the configuration folder should be means no folder can be made, so
  // RunSetup stops with kNoFolders before loading anything.
  system_.SetEnv("XDG_CONFIG_HOME", dir_.dir() + "a-file");
  EXPECT_EQ(Run(), ExitStatus(ExitCode::kNoFolders));
  EXPECT_NE(err_.str().find("qpconfig: XDG_CONFIG_HOME: cannot make the folder"), std::string::npos) << err_.str();
  EXPECT_EQ(ReadFile(dir_.dir() + "home/.config/quillpost/QP-RDR.CFG"), "left alone");
}

TEST_F(QpconfigTest, ExistingFileIsReportedAndLeftAsItIs) {
  std::string bytes = WriteExisting(OwnSettings(dir_.dir()));
  // A good file takes the kGood branch. The report lists taglines numbered from 1 and hot keys by
  // their index, and nothing is created because EnsureConfigFile is not reached.
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ReadFile(ConfigPath()), bytes);
  EXPECT_NE(out_.str().find("my-unzip"), std::string::npos);
  EXPECT_NE(out_.str().find("Tagline 2: second tagline"), std::string::npos);
  EXPECT_NE(out_.str().find("Hot key 3: ls -l"), std::string::npos);
  EXPECT_NE(out_.str().find("left as it is"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "packets"));
}

TEST_F(QpconfigTest, ExistingFileInAnyCaseIsLeftAlone) {
  std::string bytes = SerializeConfig(ConfigRecord{});
  // The lower-case name is found as the configuration, so no upper-case file is written beside it.
  WriteFile(dir_ / "qp-rdr.cfg", bytes);
  EXPECT_EQ(Run(), 0);
  EXPECT_FALSE(fs::exists(ConfigPath()));
  EXPECT_EQ(ReadFile(dir_ / "qp-rdr.cfg"), bytes);
}

TEST_F(QpconfigTest, ForeignShortAndLongFilesAreNamedAndNeverOverwritten) {
  const std::string good = SerializeConfig(OwnSettings(dir_.dir()));
  const struct {
    const char* what;
    std::string bytes;
    const char* problem;
  } cases[] = {
      {"another version", "V9.99 something else", "not a configuration of version V1.20"},
      {"short", good.substr(0, 300), "is 300 bytes long where 5673 were expected"},
      {"long", good + "extra", "bytes long where 5765 were expected"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(ConfigPath(), c.bytes);
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(ReadFile(ConfigPath()), c.bytes);
    EXPECT_NE(err_.str().find(c.problem), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find("left as it is"), std::string::npos);
    // Only the unparsable file is kOtherVersion. The short and long ones parse and fail the size
    // check instead.
    EXPECT_EQ(LoadConfigFile(ConfigPath()).state,
              std::string(c.what) == "another version" ? ConfigFileState::kOtherVersion : ConfigFileState::kDamaged);
  }
}

TEST_F(QpconfigTest, ControlBytesInTheFileAreShownNeverSent) {
  ConfigRecord hostile = OwnSettings(dir_.dir());
  hostile.EditorCommand = "vi\x1B]0;owned\x07";
  // The literal is split because a \x escape takes every hex digit after it. Written as one,
  // "\x9B31m" would not be 0x9B followed by "31m".
  hostile.TaglineTable[0] = "tag\x1B[2J\x9B" "31m";
  hostile.HotKeyTable[5] = "echo \r\n";
  WriteExisting(hostile);
  ASSERT_EQ(Run(), 0);
  const std::string text = out_.str();
  // Newline is the only control byte allowed, for the report's own line ends. C0 bytes, DEL and
  // the C1 range 0x80-0x9F must all arrive escaped by VisibleText.
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte != 0x7F && !(byte >= 0x80 && byte < 0xA0)))
        << "byte " << static_cast<int>(byte) << " reached the output";
  }
  EXPECT_NE(text.find("vi\\x1B]0;owned\\x07"), std::string::npos) << text;
  EXPECT_NE(text.find("tag\\x1B[2J\\x9B31m"), std::string::npos);
  EXPECT_NE(text.find("echo \\x0D\\x0A"), std::string::npos);
}

TEST_F(QpconfigTest, PrintedLinesFitAnEightyColumnTerminal) {
  ConfigRecord wide = OwnSettings(dir_.dir());
  // 63 characters: the 18-column name plus 63 exceeds 79, so the name gets its own line and the
  // value the next, indented by six. The 45 option characters still fit after the name column.
  wide.AddressBookFile = "/" + std::string(62, 'a');
  wide.EditorOptions = std::string(45, 'o');
  WriteExisting(wide);
  ASSERT_EQ(Run(), 0);
  std::istringstream lines(out_.str());
  for (std::string line; std::getline(lines, line);) {
    // Lines holding the temporary directory are skipped, since its length depends on where the
    // test runs.
    if (line.find(dir_.dir()) == std::string::npos) {
      EXPECT_LE(line.size(), 79u) << line;
    }
  }
  EXPECT_NE(out_.str().find("  AddressBookFile\n      /aaaa"), std::string::npos);
}

}  // namespace
