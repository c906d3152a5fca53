// The rules every setting is checked by before the setup program takes a
// value: lengths of the file's fields, ranges of the switches, full paths,
// one character, and nothing changing when a value is refused.
#include "setup/settings_table.h"

#include <gtest/gtest.h>

#include <set>

#include "testing/test_support.h"

namespace {

// Throws rather than returning a fallback, so a mistyped name in a case table fails the test with
// that name.
const Setting& Named(const std::string& name) {
  for (const Setting& setting : Settings()) {
    if (name == setting.name) return setting;
  }
  throw std::runtime_error("no setting " + name);
}

TEST(SettingsTable, EveryFieldOfTheFileOutsideItsOwnScreensIsListedOnce) {
  std::set<std::string> names;
  // insert reports false for a name seen before, and the failure prints that name.
  for (const Setting& setting : Settings()) EXPECT_TRUE(names.insert(setting.name).second) << setting.name;
  // The file's fields but the version, the colour table, the tagline count
  // and table and the hot keys, which have screens of their own.
  EXPECT_EQ(names.size(), 35u);
}

TEST(SettingsTable, UnfitValuesAreRefusedAndChangeNothing) {
  // The 63 typed characters would fit, so the refusal shows that the limit counts the '/' that a
  // directory gets when it is stored.
  const std::string long_dir = "/" + std::string(62, 'd');  // 64 characters with its '/'
  const struct {
    const char* setting;
    std::string typed;
    const char* refusal;
  } cases[] = {
      {"UserName", std::string(26, 'N'), "at most 25 characters"},
      {"UserName", "", "may not be empty"},
      {"EditorOptions", std::string(46, 'o'), "at most 45 characters"},
      {"MessageFileName", "MESSAGE.TEXT1", "at most 12 characters"},
      {"ZipAdd", std::string(64, 'z'), "at most 63 characters"},
      {"QuotePrefix", "abcd", "at most 3 characters"},
      {"PacketDir", long_dir, "at most 63 characters"},
      {"ReplyDir", "replies", "full path"},
      {"SaveDir", "saved/@CONF@.TXT", "full path"},
      {"SaveDir", "MINE.TXT", "full path"},
      {"AddressBookFile", "ADDRESS.BK", "full path"},
      {"AddressBookFile", "../ADDRESS.BK", "full path"},
      {"EditorCommand", "vi\x1B[2J", "Control characters"},
      {"QuoteToEditor", "maybe", "Y or N"},
      {"SavePlace", "3", "from 0 to 2"},
      {"UnpackReplies", "4", "from 0 to 3"},
      {"RepliesInPacket", "-1", "from 0 to 2"},
      {"ReadDirection", "1", "from 2 to 3"},
      {"SoundOn", "on", "from 0 to 1"},
      {"HeaderFormWhen", "99999999", "from 0 to 2"},
      {"UntaggedCount", "99999999999", "from 0 to 32767"},  // past what an int holds
      {"UnpackReplies", "-99999999999", "from 0 to 3"},
      {"CurrentTagline", "3", "from 1 to 2"},
      {"SeparatorChar1", "==", "one character"},
      {"SeparatorChar2", "\t", "one character"},
      {"ProgramDir", "/elsewhere/", "kept by the reader"},
  };
  // Each case starts from a fresh record, so one case cannot change the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " = " + c.typed);
    ConfigRecord config;
    // Two taglines set CurrentTagline's range to 1 to 2, which the "3" case relies on.
    config.TaglineCount = 2;
    config.TaglineTable = {"one", "two"};
    // Comparing the whole serialized file before and after shows that a refusal leaves every field
    // alone, not only the one being set.
    const std::string before = SerializeConfig(config);
    const std::string refusal = SetSetting(Named(c.setting), c.typed, config);
    EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
    EXPECT_EQ(SerializeConfig(config), before);
  }
}

// The temporary directory exists, so SaveDir gets kSaveFilePattern appended to dir.dir() under
// both spellings, while "/x/saved.txt" is kept as typed.
TEST(SettingsTable, FittingValuesAreTakenAsTheFileWillHoldThem) {
  TempDir dir;
  const struct {
    const char* setting;
    std::string typed;
    std::string stored;
  } cases[] = {
      {"UserName", std::string(25, 'N'), std::string(25, 'N')},
      {"EditorCommand", "  nano -r 72  ", "nano -r 72"},
      {"EditorCommand", "  ", ""},  // empty: the reader follows $VISUAL and $EDITOR
      {"QuotePrefix", " > ", " > "},
      {"QuoteToEditor", "y", "Y"},
      {"PacketDir", "/mail/in", "/mail/in/"},
      {"SaveDir", dir.dir(), dir.dir() + "@CONF@.TXT"},
      {"SaveDir", dir.path().string(), dir.dir() + "@CONF@.TXT"},
      {"SaveDir", "/x/saved.txt", "/x/saved.txt"},
      {"ArcAdd", "", ""},
      {"UnpackReplies", "3", "3"},
      {"SeparatorChar1", "*", "*"},
      {"CurrentTagline", "2", "2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    ConfigRecord config;
    config.TaglineCount = 2;
    config.TaglineTable = {"one", "two"};
    // The second check reads the value back through SettingValue, so it tests the stored form:
    // blanks trimmed, "y" raised to "Y", a '/' added.
    EXPECT_EQ(SetSetting(Named(c.setting), c.typed, config), "");
    EXPECT_EQ(SettingValue(Named(c.setting), config), c.stored);
  }
}

TEST(SettingsTable, VisibleTextShowsWhatATerminalWouldActOn) {
  EXPECT_EQ(VisibleText("plain /path"), "plain /path");
  EXPECT_EQ(VisibleText("a\x1B[2Jb"), "a\\x1B[2Jb");
  // 0x9B lies in the C1 range 0x80 to 0x9F and is escaped, while 0xC4 lies above that range and
  // passes through unchanged.
  EXPECT_EQ(VisibleText(std::string("\x00\x7F\x9B\xC4", 4)), "\\x00\\x7F\\x9B\xC4");
  EXPECT_EQ(VisibleText("back\\slash"), "back\\\\slash");
}

}  // namespace
