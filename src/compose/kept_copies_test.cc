#include "compose/kept_copies.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/program.h"
#include "testing/test_support.h"

namespace {

// A second text that could not be saved never takes the place of the
// first, unless it still holds it; the reply file's copy is replaced.
TEST(KeptCopiesTest, AnEarlierUnsavedTextIsKeptUnlessTheNewTextHoldsIt) {
  struct Case {
    const char* name;
    const char* earlier;  // nullptr: no earlier copy
    const char* text;
    EarlierCopy mode;
    const char* kept;
  };
  const Case cases[] = {
      {"first copy", nullptr, "Reply A\n", EarlierCopy::kKeep, "Reply A\n"},
      {"the new text goes on from the old", "Reply A\n", "Reply A\nmore\n", EarlierCopy::kKeep, "Reply A\nmore\n"},
      {"another text", "Reply A\n", "Reply B\n", EarlierCopy::kKeep, "Reply A\n\nReply B\n"},
      {"the reply file replaces its copy", "old replies", "new replies", EarlierCopy::kReplace, "new replies"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    CurrentDirGuard keep_directory;
    std::filesystem::create_directory(dir.path() / "work");
    std::filesystem::current_path(dir.path() / "work");
    TestRig rig;
    rig.program.config.ReplyDir = dir.dir();
    WriteFile("MSGTMP", c.text);
    if (c.earlier != nullptr) WriteFile(dir / "DEMO.TXT.UNSAVED", c.earlier);
    EXPECT_EQ(KeepCopyOutsideWorkDir(rig.program, "MSGTMP", "DEMO.TXT.UNSAVED", c.mode), dir / "DEMO.TXT.UNSAVED")
        << c.name;
    EXPECT_EQ(ReadFile(dir / "DEMO.TXT.UNSAVED"), c.kept) << c.name;
  }
}

}  // namespace
