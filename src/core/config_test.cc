/*
 * Checks the binary layout of the configuration record and the file functions built on it.
 * SerializeConfig and ParseConfig are checked byte by byte, both against the default record and
 * against DistinctRecord, whose values all differ from the defaults. ReadConfig and WriteConfig
 * are then run against real files in temporary directories, where "QPRDR", the current directory,
 * StartDir and WorkDir decide which file is read and written. Tests that change the current
 * directory hold a CurrentDirGuard, so later tests start from the same place.
 */
#include "core/config.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/fatal_exit.h"
#include "app/startup.h"
#include "core/config_file.h"
#include "packet/program.h"
#include "testing/recording_terminal.h"
#include "testing/test_support.h"

namespace {

// Reads an unsigned 16-bit little-endian word: bytes 0x0A 0x00 give 10, and 0xFF 0xFF give 65535.
// The offset and the byte after it must lie inside `bytes`.
int WordAt(const std::string& bytes, std::size_t offset) {
  return static_cast<std::uint8_t>(bytes[offset]) | (static_cast<std::uint8_t>(bytes[offset + 1]) << 8);
}

// The field is cut at its first NUL. When there is none, find gives npos and the whole width is
// kept, as with a 26-byte UserName that fills its field.
std::string TextAt(const std::string& bytes, std::size_t offset, std::size_t width) {
  std::string field = bytes.substr(offset, width);
  return field.substr(0, field.find('\0'));
}

// A record whose every field differs from the defaults, so a field written
// at the wrong offset or left out shows up.
ConfigRecord DistinctRecord() {
  ConfigRecord config;
  config.UntaggedCount = 4;
  config.UserName = "JOHN Q PUBLIC";
  config.CurrentTagline = 2;
  config.ArcExtract = "arc x";
  config.ArcAdd = "arc a";
  config.ZipExtract = "unzip -j -o";
  config.ZipAdd = "zip -j";
  config.EditorCommand = "vi";
  config.EditorOptions = "-n";
  config.QuoteToEditor = "Y";
  // 0x10 + i gives every slot its own value: slot 0 holds 0x10 and slot 31 holds 0x2F. A colour
  // written into the wrong slot therefore shows up.
  for (int i = 0; i < kColourSlots; ++i) config.ColourTable[i] = static_cast<std::uint16_t>(0x10 + i);
  config.QuoteFileName = "QUOTE.TXT";
  config.MessageFileName = "MSG.TXT";
  config.PacketDir = "/home/u/packets/";
  config.ReplyDir = "/home/u/replies/";
  config.SaveDir = "/home/u/saved.txt";
  config.ProgramDir = "/home/u/qp/";
  config.AddressBookFile = "/home/u/qp/ADDRESS.BK";
  config.AutoTagline = 0;
  config.SoundOn = 0;
  config.SavePlace = 2;
  config.ReadDirection = 2;
  config.HeaderFormWhen = 1;
  config.QuoteHeader = 1;
  config.ShowCounts = 0;
  config.PersonalAlert = 0;
  config.RepliesInPacket = 2;
  config.ReadAll = 1;
  config.UnpackReplies = 3;
  config.DirectVideo = 0;
  config.WipeWork = 0;
  config.SeparatorChar1 = '*';
  config.SeparatorChar2 = '~';
  config.QuoteStyle = 1;
  config.QuotePrefix = "}>";
  config.TaglineOn = 0;
  // Three taglines of 46 bytes from offset 855 put the hot-key table at 855 + 3 * 46 = 993.
  config.TaglineCount = 3;
  config.TaglineTable = {"First tagline", "Second tagline", "Third tagline"};
  // Entries 0 and 65 are the first and the last of the 66 hot keys, which the offset table checks
  // at 993 and at 993 + 65 * 73.
  config.HotKeyTable[0] = "ls -l";
  config.HotKeyTable[65] = "last entry";
  return config;
}

// Compares field by field, so a failure names the field that differs instead of only reporting
// that two records differ.
void ExpectSameRecord(const ConfigRecord& a, const ConfigRecord& b) {
  EXPECT_EQ(a.Version, b.Version);
  EXPECT_EQ(a.UntaggedCount, b.UntaggedCount);
  EXPECT_EQ(a.UserName, b.UserName);
  EXPECT_EQ(a.CurrentTagline, b.CurrentTagline);
  EXPECT_EQ(a.ArcExtract, b.ArcExtract);
  EXPECT_EQ(a.ArcAdd, b.ArcAdd);
  EXPECT_EQ(a.ZipExtract, b.ZipExtract);
  EXPECT_EQ(a.ZipAdd, b.ZipAdd);
  EXPECT_EQ(a.EditorCommand, b.EditorCommand);
  EXPECT_EQ(a.EditorOptions, b.EditorOptions);
  EXPECT_EQ(a.QuoteToEditor, b.QuoteToEditor);
  EXPECT_EQ(a.ColourTable, b.ColourTable);
  EXPECT_EQ(a.QuoteFileName, b.QuoteFileName);
  EXPECT_EQ(a.MessageFileName, b.MessageFileName);
  EXPECT_EQ(a.PacketDir, b.PacketDir);
  EXPECT_EQ(a.ReplyDir, b.ReplyDir);
  EXPECT_EQ(a.SaveDir, b.SaveDir);
  EXPECT_EQ(a.ProgramDir, b.ProgramDir);
  EXPECT_EQ(a.AddressBookFile, b.AddressBookFile);
  EXPECT_EQ(a.AutoTagline, b.AutoTagline);
  EXPECT_EQ(a.SoundOn, b.SoundOn);
  EXPECT_EQ(a.SavePlace, b.SavePlace);
  EXPECT_EQ(a.ReadDirection, b.ReadDirection);
  EXPECT_EQ(a.HeaderFormWhen, b.HeaderFormWhen);
  EXPECT_EQ(a.QuoteHeader, b.QuoteHeader);
  EXPECT_EQ(a.ShowCounts, b.ShowCounts);
  EXPECT_EQ(a.PersonalAlert, b.PersonalAlert);
  EXPECT_EQ(a.RepliesInPacket, b.RepliesInPacket);
  EXPECT_EQ(a.ReadAll, b.ReadAll);
  EXPECT_EQ(a.UnpackReplies, b.UnpackReplies);
  EXPECT_EQ(a.DirectVideo, b.DirectVideo);
  EXPECT_EQ(a.WipeWork, b.WipeWork);
  EXPECT_EQ(a.SeparatorChar1, b.SeparatorChar1);
  EXPECT_EQ(a.SeparatorChar2, b.SeparatorChar2);
  EXPECT_EQ(a.QuoteStyle, b.QuoteStyle);
  EXPECT_EQ(a.QuotePrefix, b.QuotePrefix);
  EXPECT_EQ(a.TaglineOn, b.TaglineOn);
  EXPECT_EQ(a.TaglineCount, b.TaglineCount);
  EXPECT_EQ(a.TaglineTable, b.TaglineTable);
  EXPECT_EQ(a.HotKeyTable, b.HotKeyTable);
}

// With no taglines the file is 855 bytes up to and including the tagline count, followed by 66 *
// 73 = 4818 hot-key bytes: 5673 in all.
TEST(ConfigLayout, DefaultRecordIsTheFixedSizeWithTheDefaults) {
  const std::string bytes = SerializeConfig(ConfigRecord{});
  ASSERT_EQ(bytes.size(), 5673u);
  EXPECT_EQ(bytes.substr(0, 9), std::string("V1.20\0\0\0\0", 9));
  EXPECT_EQ(WordAt(bytes, 37), 1);    // CurrentTagline
  EXPECT_EQ(WordAt(bytes, 407), 10);  // first colour
  EXPECT_EQ(WordAt(bytes, 469), 10);  // last colour
  EXPECT_EQ(WordAt(bytes, 823), 3);   // ReadDirection
  EXPECT_EQ(bytes[843], '=');
  EXPECT_EQ(bytes[844], '-');
  EXPECT_EQ(WordAt(bytes, 845), 2);  // QuoteStyle
  EXPECT_EQ(TextAt(bytes, 847, 4), ">");
  EXPECT_EQ(WordAt(bytes, 853), 0);  // TaglineCount
  // With a count of 0 no tagline entries are written, so the hot-key table starts at 855 and is
  // entirely zero.
  EXPECT_EQ(bytes.substr(855), std::string(66 * 73, '\0'));
}

// One row of the offset table. Word fields use `word` and leave `text` empty; text fields use
// `text` and `width`.
struct FieldOffset {
  const char* field;
  std::size_t offset;
  std::size_t width;  // 0 for a word
  std::string text;
  int word;
};

class ConfigOffsets : public testing::TestWithParam<FieldOffset> {};

TEST_P(ConfigOffsets, FieldStandsAtItsOffset) {
  const std::string bytes = SerializeConfig(DistinctRecord());
  const FieldOffset& f = GetParam();
  if (f.width == 0) {
    EXPECT_EQ(WordAt(bytes, f.offset), f.word) << f.field;
  } else {
    // The text must come back cut at its NUL, and every byte after it up to the width must be
    // zero.
    EXPECT_EQ(TextAt(bytes, f.offset, f.width), f.text) << f.field;
    // Zero-filled to the width.
    EXPECT_EQ(bytes.substr(f.offset + f.text.size(), f.width - f.text.size()),
              std::string(f.width - f.text.size(), '\0'))
        << f.field;
  }
}

// Each offset is the previous one plus its width, with 2 bytes for a word. For example,
// EditorOptions at 359 plus 46 gives QuoteToEditor at 405, and the colours run from 407 to 407 +
// 31 * 2 = 469.
INSTANTIATE_TEST_SUITE_P(
    Table, ConfigOffsets,
    testing::Values(FieldOffset{"UntaggedCount", 9, 0, "", 4}, FieldOffset{"UserName", 11, 26, "JOHN Q PUBLIC", 0},
                    FieldOffset{"CurrentTagline", 37, 0, "", 2}, FieldOffset{"ArcExtract", 39, 64, "arc x", 0},
                    FieldOffset{"ArcAdd", 103, 64, "arc a", 0}, FieldOffset{"ZipExtract", 167, 64, "unzip -j -o", 0},
                    FieldOffset{"ZipAdd", 231, 64, "zip -j", 0}, FieldOffset{"EditorCommand", 295, 64, "vi", 0},
                    FieldOffset{"EditorOptions", 359, 46, "-n", 0}, FieldOffset{"QuoteToEditor", 405, 2, "Y", 0},
                    FieldOffset{"ColourTable[0]", 407, 0, "", 0x10}, FieldOffset{"ColourTable[31]", 469, 0, "", 0x2F},
                    FieldOffset{"QuoteFileName", 471, 13, "QUOTE.TXT", 0},
                    FieldOffset{"MessageFileName", 484, 13, "MSG.TXT", 0},
                    FieldOffset{"PacketDir", 497, 64, "/home/u/packets/", 0},
                    FieldOffset{"ReplyDir", 561, 64, "/home/u/replies/", 0},
                    FieldOffset{"SaveDir", 625, 64, "/home/u/saved.txt", 0},
                    FieldOffset{"ProgramDir", 689, 64, "/home/u/qp/", 0},
                    FieldOffset{"AddressBookFile", 753, 64, "/home/u/qp/ADDRESS.BK", 0},
                    FieldOffset{"AutoTagline", 817, 0, "", 0}, FieldOffset{"SoundOn", 819, 0, "", 0},
                    FieldOffset{"SavePlace", 821, 0, "", 2}, FieldOffset{"ReadDirection", 823, 0, "", 2},
                    FieldOffset{"HeaderFormWhen", 825, 0, "", 1}, FieldOffset{"QuoteHeader", 827, 0, "", 1},
                    FieldOffset{"ShowCounts", 829, 0, "", 0}, FieldOffset{"PersonalAlert", 831, 0, "", 0},
                    FieldOffset{"RepliesInPacket", 833, 0, "", 2}, FieldOffset{"ReadAll", 835, 0, "", 1},
                    FieldOffset{"UnpackReplies", 837, 0, "", 3}, FieldOffset{"DirectVideo", 839, 0, "", 0},
                    FieldOffset{"WipeWork", 841, 0, "", 0}, FieldOffset{"SeparatorChars", 843, 2, "*~", 0},
                    FieldOffset{"QuoteStyle", 845, 0, "", 1}, FieldOffset{"QuotePrefix", 847, 4, "}>", 0},
                    FieldOffset{"TaglineOn", 851, 0, "", 0}, FieldOffset{"TaglineCount", 853, 0, "", 3},
                    FieldOffset{"Tagline 1", 855, 46, "First tagline", 0},
                    FieldOffset{"Tagline 3", 947, 46, "Third tagline", 0},
                    FieldOffset{"HotKey 1", 993, 73, "ls -l", 0},
                    FieldOffset{"HotKey 66", 993 + 65 * 73, 73, "last entry", 0}),
    [](const testing::TestParamInfo<FieldOffset>& info) {
      // Test names may hold only letters, digits and '_', so other characters are dropped:
      // "ColourTable[31]" becomes "ColourTable31" and "HotKey 66" becomes "HotKey66".
      std::string name;
      for (char c : std::string(info.param.field)) {
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
      }
      return name;
    });

// 5673 + 3 * 46 = 5811. The hot keys begin right after the three taglines.
TEST(ConfigLayout, ThreeTaglinesGive5811BytesWithHotKeysAt993) {
  const std::string bytes = SerializeConfig(DistinctRecord());
  EXPECT_EQ(bytes.size(), 5811u);
  EXPECT_EQ(bytes.size(), 5673u + 46u * 3u);
}

// Text fields keep a NUL in their last byte. ArcExtract's 70 characters become 63 plus a NUL, and
// "YES" becomes "Y" followed by a NUL. UserName instead fills all 26 bytes with no NUL, and it
// reads back as those 26 characters.
TEST(ConfigLayout, TextIsCutToItsWidthLessOneAndTheNameToItsFirst26Bytes) {
  ConfigRecord config;
  config.ArcExtract = std::string(70, 'a');
  config.QuoteToEditor = "YES";
  config.UserName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";  // 30 characters
  const std::string bytes = SerializeConfig(config);
  ASSERT_EQ(bytes.size(), 5673u);
  EXPECT_EQ(bytes.substr(39, 64), std::string(63, 'a') + '\0');
  EXPECT_EQ(bytes.substr(405, 2), std::string("Y\0", 2));
  EXPECT_EQ(bytes.substr(11, 26), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");

  ConfigRecord back;
  ASSERT_TRUE(ParseConfig(bytes, back));
  EXPECT_EQ(back.UserName, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(back.ArcExtract, std::string(63, 'a'));
}

// The count decides how many entries are written, not the table's size. A count of 2 over a
// one-entry table still writes 2 * 46 bytes.
TEST(ConfigLayout, WritingKeepsTheCountAndTheTableInStep) {
  ConfigRecord config;
  config.TaglineCount = 2;
  config.TaglineTable = {"only one"};
  std::string bytes = SerializeConfig(config);
  EXPECT_EQ(bytes.size(), 5673u + 2u * 46u);

  config.TaglineCount = 75;  // beyond the table's capacity
  config.TaglineTable.assign(75, "tag");
  bytes = SerializeConfig(config);
  // A count of 75 is cut to 50, both in the word at 853 and in the number of entries written.
  EXPECT_EQ(bytes.size(), 5673u + 50u * 46u);
  EXPECT_EQ(WordAt(bytes, 853), 50);
}

TEST(ConfigRead, RoundTripKeepsEveryField) {
  const ConfigRecord original = DistinctRecord();
  ConfigRecord back;
  ASSERT_TRUE(ParseConfig(SerializeConfig(original), back));
  ExpectSameRecord(original, back);
}

// CurrentTagline 5 reads back as min(5, count): 3 for a count of 3, 0 for a count of 0, and 5 for
// a count of 7.
TEST(ConfigRead, CurrentTaglineIsLimitedToTheCount) {
  for (auto [count, expected] : {std::pair{3, 3}, std::pair{0, 0}, std::pair{7, 5}}) {
    ConfigRecord config;
    config.CurrentTagline = 5;
    config.TaglineCount = count;
    config.TaglineTable.assign(count, "tag");
    ConfigRecord back;
    ASSERT_TRUE(ParseConfig(SerializeConfig(config), back));
    EXPECT_EQ(back.CurrentTagline, expected) << "count " << count;
  }
}

// "V1.10" differs from "V1.20" only at byte 3. ParseConfig returns false and reads nothing beyond
// the version. It does keep the foreign version bytes, which is what WriteConfig checks before
// overwriting. It also sets TaglineCount to 0 and leaves fields such as UserName as they were.
TEST(ConfigRead, WrongVersionReadsNothingElse) {
  ConfigRecord other = DistinctRecord();
  std::string bytes = SerializeConfig(other);
  bytes.replace(0, 5, "V1.10");

  ConfigRecord config;
  config.UserName = "KEPT";
  config.TaglineCount = 2;
  EXPECT_FALSE(ParseConfig(bytes, config));
  EXPECT_EQ(config.Version[3], '1');
  EXPECT_EQ(config.TaglineCount, 0);
  EXPECT_EQ(config.UserName, "KEPT");
  EXPECT_EQ(config.ArcExtract, "");
}

TEST(ConfigRead, ShortFileKeepsWhatWasRead) {
  const std::string full = SerializeConfig(DistinctRecord());
  // Cut in the middle of ZipExtract (offset 167): "unz" arrives, the rest
  // of that field and everything after it keep their values.
  ConfigRecord config;
  config.ZipExtract = "OLDVALUE";
  config.ZipAdd = "old add";
  config.HotKeyTable[0] = "old hot key";
  ASSERT_TRUE(ParseConfig(std::string_view(full).substr(0, 170), config));
  EXPECT_EQ(config.UserName, "JOHN Q PUBLIC");
  EXPECT_EQ(config.ArcAdd, "arc a");
  EXPECT_EQ(config.ZipExtract, "unzVALUE");
  EXPECT_EQ(config.ZipAdd, "old add");
  EXPECT_EQ(config.HotKeyTable[0], "old hot key");
  EXPECT_EQ(config.TaglineCount, 0);
  EXPECT_EQ(config.CurrentTagline, 0);  // limited to the count of 0

  // Empty or one-byte input still counts as a successful read. Every field keeps its value, so the
  // default ReadDirection of 3 remains.
  ConfigRecord empty;
  ASSERT_TRUE(ParseConfig("", empty));
  EXPECT_EQ(empty.ReadDirection, 3);
  ConfigRecord one_byte;
  ASSERT_TRUE(ParseConfig("V", one_byte));
}

// Checks that a tagline count beyond the table's capacity is clamped and that the reader still
// finds the hot keys where the file puts them.
TEST(ConfigRead, AbsurdTaglineCountsStayInsideTheTable) {
  ConfigRecord sixty;
  sixty.TaglineCount = 60;
  sixty.TaglineTable.assign(60, "");
  for (int i = 0; i < 60; ++i) sixty.TaglineTable[i] = "tag " + std::to_string(i + 1);
  sixty.HotKeyTable[0] = "hot";
  // Build the file the way a writer without the 50-entry limit would.
  std::string bytes = SerializeConfig(ConfigRecord{}).substr(0, 853);
  // 0x3C 0x00 is 60 in little-endian order.
  bytes += std::string("\x3C\x00", 2);
  for (const std::string& tag : sixty.TaglineTable) bytes += tag + std::string(46 - tag.size(), '\0');
  // A hot-key entry is "hot" plus 70 NULs, which makes 73 bytes. The table starts at 855 + 60 *
  // 46, after all 60 stored taglines.
  bytes += "hot" + std::string(70, '\0');
  bytes += std::string(65 * 73, '\0');

  ConfigRecord config;
  ASSERT_TRUE(ParseConfig(bytes, config));
  // Only 50 taglines are kept. HotKeyTable[0] still reads "hot", so the reader skipped the ten
  // surplus entries using the file's own count instead of reading them as hot keys.
  EXPECT_EQ(config.TaglineCount, 50);
  ASSERT_EQ(config.TaglineTable.size(), 50u);
  EXPECT_EQ(config.TaglineTable[49], "tag 50");
  EXPECT_EQ(config.HotKeyTable[0], "hot");

  for (const char* count : {"\xFF\xFF", "\x30\x75"}) {  // -1 and 30000
    std::string damaged = SerializeConfig(DistinctRecord());
    damaged.replace(853, 2, count, 2);
    ConfigRecord record;
    ASSERT_TRUE(ParseConfig(damaged, record));
    // Whether the word is read as signed or unsigned, the count must end up within 0 to 50, and
    // the table's size must equal it.
    EXPECT_GE(record.TaglineCount, 0);
    EXPECT_LE(record.TaglineCount, 50);
    EXPECT_EQ(record.TaglineTable.size(), static_cast<std::size_t>(record.TaglineCount));
  }
}

// `config` refers to the rig program's record, so ReadConfig and WriteConfig on
// ConfigFilePartsOf(rig.program) work on it directly.
class ConfigFileTest : public testing::Test {
 protected:
  TempDir dir;
  TestRig rig;
  ConfigRecord& config = rig.program.config;
};

// Zero, one and two trailing slashes must all give the same ProgramDir. The ProgramDir of
// "/home/u/qp/" stored in the file is overwritten, because the directory is settled again after
// the read.
TEST_F(ConfigFileTest, QprdrGivesTheProgramDirWithOneTrailingSlash) {
  WriteFile(dir / "QP-RDR.CFG", SerializeConfig(DistinctRecord()));
  for (const std::string& value : {dir.path().string(), dir.path().string() + "/", dir.path().string() + "//"}) {
    rig.system.SetEnv("QPRDR", value);
    config.ProgramDir = "";
    ASSERT_TRUE(ReadConfig(ConfigFilePartsOf(rig.program)).ok()) << value;
    EXPECT_EQ(config.ProgramDir, dir.dir()) << value;  // the file's own value is replaced
    EXPECT_EQ(config.EditorCommand, "vi");
  }
}

// The directory is settled before the file is opened, so a missing file still leaves ProgramDir
// set and every other field untouched.
TEST_F(ConfigFileTest, MissingFileChangesOnlyTheProgramDir) {
  rig.system.SetEnv("QPRDR", dir.path().string());
  config.UserName = "before";
  EXPECT_EQ(ReadConfig(ConfigFilePartsOf(rig.program)).code(), StatusCode::kMissing);
  EXPECT_EQ(config.ProgramDir, dir.dir());
  EXPECT_EQ(config.UserName, "before");
}

// The file is written in lower case while the reader asks for "QP-RDR.CFG", so the lookup has to
// match it regardless of case.
TEST_F(ConfigFileTest, ReadCopiesDirectVideoToTheConsoleAndFindsTheFileInAnyCase) {
  WriteFile(dir / "qp-rdr.cfg", SerializeConfig(DistinctRecord()));  // DirectVideo 0
  rig.system.SetEnv("QPRDR", dir.path().string());
  rig.program.console.direct_video = true;
  ASSERT_TRUE(ReadConfig(ConfigFilePartsOf(rig.program)).ok());
  EXPECT_FALSE(rig.program.console.direct_video);
  EXPECT_EQ(config.TaglineCount, 3);
}

// Writing and then reading back gives DistinctRecord again, apart from ProgramDir, which comes
// from "QPRDR" and not from the file.
TEST_F(ConfigFileTest, WriteThenReadGivesTheSameFile) {
  config = DistinctRecord();
  config.ProgramDir = dir.dir();
  ASSERT_EQ(WriteConfig(ConfigFilePartsOf(rig.program)), 1);
  const std::string written = ReadFile(dir / "QP-RDR.CFG");
  EXPECT_EQ(written, SerializeConfig(config));

  config = ConfigRecord{};
  rig.system.SetEnv("QPRDR", dir.path().string());
  ASSERT_TRUE(ReadConfig(ConfigFilePartsOf(rig.program)).ok());
  ConfigRecord expected = DistinctRecord();
  expected.ProgramDir = dir.dir();
  ExpectSameRecord(config, expected);
}

// A missing directory is not created. WriteConfig reports the failure as 0.
TEST_F(ConfigFileTest, WriteFailsIntoAMissingDirectory) {
  config.ProgramDir = dir.dir() + "no/such/";
  EXPECT_EQ(WriteConfig(ConfigFilePartsOf(rig.program)), 0);
}

// ReadConfig turns the version mismatch into a status that ends the run with 7.
// EndRunIfConfigUnusable shows the warning and ends the run by throwing ProgramExit.
TEST(ConfigVersion, WrongVersionWarnsEndsWithSevenAndKeepsTheFile) {
  TempDir dir;
  CurrentDirGuard keep_directory;
  std::filesystem::current_path(dir.path());
  std::string foreign = SerializeConfig(DistinctRecord());
  foreign.replace(0, 5, "V1.10");
  WriteFile(dir / "QP-RDR.CFG", foreign);

  System system;
  system.SetEnv("QPRDR", dir.path().string());
  RecordingTerminal terminal;
  Program program(system, terminal);
  InstallRunHooks(program);
  // The queued Enter answers the warning's wait for a key. PendingKeys of 0 afterwards shows that
  // the warning consumed it.
  terminal.Key(13);  // dismisses the warning

  int code = -1;
  try {
    EndRunIfConfigUnusable(program, ReadConfig(ConfigFilePartsOf(program)));
  } catch (const ProgramExit& exit) {
    code = exit.code;
  }
  EXPECT_EQ(code, 7);
  EXPECT_TRUE(terminal.SawText("Configuration file is the wrong version.")) << terminal.ScreenText();
  EXPECT_EQ(terminal.PendingKeys(), 0u);
  // The file belongs to another release: it is left as it was.
  EXPECT_EQ(ReadFile(dir / "QP-RDR.CFG"), foreign);
}

}  // namespace

namespace {

// Without "QPRDR", ProgramDir becomes the current directory with a '/' at the end. Because that
// path is absolute, the later write from WORK still lands in the start directory.
TEST(ConfigProgramDir, WithoutQprdrTheStartDirectoryIsTheProgramDir) {
  TempDir dir;
  CurrentDirGuard keep_directory;
  std::filesystem::current_path(dir.path());
  ConfigRecord stored;  // the setup program left ProgramDir empty
  WriteFile(dir / "QP-RDR.CFG", SerializeConfig(stored));

  TestRig rig;
  rig.system.UnsetEnv("QPRDR");
  ASSERT_TRUE(ReadConfig(ConfigFilePartsOf(rig.program)).ok());
  const std::string program_dir = rig.program.config.ProgramDir;
  EXPECT_EQ(program_dir, std::filesystem::current_path().string() + "/");

  // Written back from elsewhere (the work directory), the file still goes
  // where it was read.
  std::filesystem::create_directory(dir / "WORK");
  std::filesystem::current_path(dir / "WORK");
  rig.program.config.SoundOn = 0;
  ASSERT_EQ(WriteConfig(ConfigFilePartsOf(rig.program)), 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "WORK/QP-RDR.CFG"));
  ConfigRecord back;
  ASSERT_TRUE(ParseConfig(ReadFile(dir / "QP-RDR.CFG"), back));
  EXPECT_EQ(back.SoundOn, 0);
}

}  // namespace

namespace {

// A relative QPRDR ("." or "qp") names a directory below the one the
// program was started in; once the run has moved into its work directory
// the configuration must still be written back there, and read from there
// again after the setup program.
TEST(ConfigProgramDir, RelativeQprdrStaysTheDirectoryItNamedAtStart) {
  TempDir dir;
  CurrentDirGuard keep_directory;
  std::filesystem::current_path(dir.path());
  std::filesystem::create_directory(dir / "qp");
  WriteFile(dir / "qp/QP-RDR.CFG", SerializeConfig(ConfigRecord{}));

  // "qp" and "./qp/" must both settle to the same directory. lexically_normal removes the "./" and
  // the trailing slashes are replaced by exactly one.
  for (const std::string value : {"qp", "./qp/"}) {
    std::filesystem::current_path(dir.path());
    TestRig rig;
    rig.system.SetEnv("QPRDR", value);
    ASSERT_TRUE(ReadConfig(ConfigFilePartsOf(rig.program)).ok()) << value;
    EXPECT_EQ(rig.program.config.ProgramDir, dir.dir() + "qp/") << value;

    // The run moves into WORK below the start directory.
    rig.program.StartDir = dir.path().string();
    // A non-empty WorkDir makes the directory settling resolve a relative "QPRDR" against StartDir
    // instead of the current directory, which is now WORK.
    rig.program.WorkDir = dir / "WORK";
    std::filesystem::create_directories(dir / "WORK");
    std::filesystem::current_path(dir / "WORK");
    rig.program.config.SoundOn = 0;
    ASSERT_EQ(WriteConfig(ConfigFilePartsOf(rig.program)), 1) << value;
    EXPECT_FALSE(std::filesystem::exists(dir / "WORK/QP-RDR.CFG")) << value;
    ConfigRecord back;
    ASSERT_TRUE(ParseConfig(ReadFile(dir / "qp/QP-RDR.CFG"), back)) << value;
    EXPECT_EQ(back.SoundOn, 0) << value;

    // Read again from the work directory (after the setup program).
    ASSERT_TRUE(ReadConfig(ConfigFilePartsOf(rig.program)).ok()) << value;
    // The second read happens while the current directory is WORK. Through StartDir it still finds
    // dir/qp/ and not WORK/qp/.
    EXPECT_EQ(rig.program.config.ProgramDir, dir.dir() + "qp/") << value;
  }
}

}  // namespace
