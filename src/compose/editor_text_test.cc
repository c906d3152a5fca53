/*
 * Checks both text conversions and how the editor is chosen. The rig tests change environment
 * variables and PATH one step at a time on a TestRig's System, so each expectation depends on the
 * steps before it.
 */
#include "compose/editor_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "packet/program.h"
#include "testing/test_support.h"

namespace {

TEST(EditorTextTest, CodePage437AndUtf8RoundTrip) {
  // High bytes are mixed with CR, LF and tab, which must come through both conversions unchanged.
  std::string cp437 = "caf\x82 \xAB \xDA\xC4\xBF \xFE\r\n\tend";
  std::string utf8 = Cp437ToUtf8(cp437);
  EXPECT_EQ(utf8, "caf\xC3\xA9 \xC2\xBD \xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90 \xE2\x96\xA0\r\n\tend");
  int replaced = 0;
  EXPECT_EQ(Utf8ToCp437(utf8, replaced), cp437);
  EXPECT_EQ(replaced, 0);
  // Every byte above 127 comes back as itself.
  std::string all;
  // All 128 high bytes go into one string. If it comes back whole, no two of them share a UTF-8
  // form.
  for (int byte = 128; byte < 256; ++byte) all += static_cast<char>(byte);
  EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(all), replaced), all);
  EXPECT_EQ(replaced, 0);
}

TEST(EditorTextTest, CharactersWithoutACodePage437FormBecomeQuestionMarks) {
  struct Case {
    std::string utf8;
    std::string cp437;
    int replaced;
  };
  // Each unmappable or malformed sequence, however many bytes long, becomes one '?' and counts
  // once. After the stray continuation byte, the x that follows is kept.
  for (const Case& c : {Case{"\xE2\x82\xAC", "?", 1},              // the euro sign
                        Case{"a\xF0\x9F\x98\x80" "b", "a?b", 1},   // an emoji
                        Case{"\xC3", "?", 1},                      // cut short
                        Case{"\xC0\xAF", "?", 1},                  // overlong
                        Case{"\xED\xA0\x80", "?", 1},              // a surrogate
                        Case{"\x80x", "?x", 1}}) {                 // a stray continuation byte
    int replaced = 0;
    EXPECT_EQ(Utf8ToCp437(c.utf8, replaced), c.cp437) << c.utf8;
    EXPECT_EQ(replaced, c.replaced) << c.utf8;
  }
}

TEST(EditorTextTest, LocaleAndEditorChoice) {
  TestRig rig;
  System& system = rig.system;
  Program& program = rig.program;
  // LC_ALL outranks LC_CTYPE, which outranks LANG: each step sets a higher-ranked variable and
  // flips the answer.
  system.UnsetEnv("LC_ALL");
  system.UnsetEnv("LC_CTYPE");
  system.SetEnv("LANG", "de_DE.utf8");
  EXPECT_TRUE(EditorUsesUtf8(program.system));
  system.SetEnv("LC_CTYPE", "C");
  EXPECT_FALSE(EditorUsesUtf8(program.system));
  system.SetEnv("LC_ALL", "en_GB.UTF-8");
  EXPECT_TRUE(EditorUsesUtf8(program.system));

  program.config.EditorCommand = "joe -nobackups";
  system.SetEnv("VISUAL", "emacs");
  system.SetEnv("EDITOR", "nano");
  EXPECT_EQ(EditorCommandPrefix(program), "joe -nobackups");
  program.config.EditorCommand.clear();
  EXPECT_EQ(EditorCommandPrefix(program), "emacs");
  // An empty VISUAL counts as unset, so EDITOR is taken.
  system.SetEnv("VISUAL", "");
  EXPECT_EQ(EditorCommandPrefix(program), "nano");
  system.UnsetEnv("EDITOR");
  // With EDITOR gone and no usual editor along PATH, the fixed vi is returned.
  system.SetEnv("PATH", "/nonexistent");
  EXPECT_EQ(EditorCommandPrefix(program), "vi");
}

// Without a configured editor, VISUAL or EDITOR: sensible-editor, else the
// first usual editor the system has, looked for along PATH each time.
TEST(EditorText, WithoutAnyChoiceAnEditorTheSystemHasIsTaken) {
  TestRig rig;
  rig.system.UnsetEnv("VISUAL");
  rig.system.UnsetEnv("EDITOR");
  TempDir bin;
  rig.system.SetEnv("PATH", "/nonexistent:" + bin.path().string());
  // Editors are added from least to most preferred, so each new script outranks the earlier ones.
  // The /nonexistent entry is passed over.
  for (const char* installed : {"vim", "nano", "editor", "sensible-editor"}) {
    WriteShellScript(bin / installed, "");
    EXPECT_EQ(EditorCommandPrefix(rig.program), installed) << "the best so far is " << installed;
  }
  // An EDITOR outranks the PATH search.
  rig.system.SetEnv("EDITOR", "ed");
  EXPECT_EQ(EditorCommandPrefix(rig.program), "ed");
}

}  // namespace
