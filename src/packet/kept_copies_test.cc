#include "packet/kept_copies.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "packet/program.h"
#include "testing/test_support.h"

namespace {

// A work directory "work" (made current) below a folder that is also the
// reply folder, where the copies go.
struct WorkBesideReplies {
  WorkBesideReplies() {
    std::filesystem::create_directory(dir.path() / "work");
    std::filesystem::current_path(dir.path() / "work");
    rig.program.config.ReplyDir = dir.dir();
  }
  TempDir dir;
  CurrentDirGuard keep_directory;
  TestRig rig;
};

// A second text that could not be saved never takes the place of the
// first, unless it still holds it.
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
  };
  for (const Case& c : cases) {
    WorkBesideReplies place;
    const TempDir& dir = place.dir;
    WriteFile("MSGTMP", c.text);
    if (c.earlier != nullptr) WriteFile(dir / "DEMO.TXT.UNSAVED", c.earlier);
    EXPECT_EQ(KeepCopyOutsideWorkDir(place.rig.program, "MSGTMP", "DEMO.TXT.UNSAVED", c.mode), dir / "DEMO.TXT.UNSAVED")
        << c.name;
    EXPECT_EQ(ReadFile(dir / "DEMO.TXT.UNSAVED"), c.kept) << c.name;
  }
}

// Copies of reply files never replace another copy: each takes the first
// free numbered name, unless a copy of the same bytes is there already.
TEST(KeptCopiesTest, ReplyFileCopiesTakeAFreeNumberedName) {
  WorkBesideReplies place;
  const TempDir& dir = place.dir;
  struct Step {
    const char* bytes;
    const char* kept_as;
  };
  const Step steps[] = {{"replies A", "DEMO.MSG.UNSENT"},
                        {"replies B", "DEMO.MSG.UNSENT.2"},
                        {"replies A", "DEMO.MSG.UNSENT"},
                        {"replies C", "DEMO.MSG.UNSENT.3"}};
  for (const Step& step : steps) {
    WriteFile("DEMO.MSG", step.bytes);
    EXPECT_EQ(KeepCopyOutsideWorkDir(place.rig.program, "DEMO.MSG", "DEMO.MSG.UNSENT"), dir / step.kept_as) << step.bytes;
    EXPECT_EQ(ReadFile(dir / step.kept_as), step.bytes);
  }
  EXPECT_EQ(ReadFile(dir / "DEMO.MSG.UNSENT.2"), "replies B");
}

}  // namespace
