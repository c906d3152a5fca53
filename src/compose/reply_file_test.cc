#include "compose/reply_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/fatal_exit.h"
#include "testing/test_support.h"

namespace fs = std::filesystem;

namespace {

class ReplyFileTest : public testing::Test {
 protected:
  ReplyFileTest() { fs::current_path(dir.path()); }
  TempDir dir;
  CurrentDirGuard keep_directory;
  TestRig rig;
};

TEST_F(ReplyFileTest, NameIsTheBoardIdWithMsg) {
  EXPECT_EQ(ReplyFileName("DEMO"), "DEMO.MSG");
  EXPECT_EQ(ReplyFileName("BOARD_12"), "BOARD_12.MSG");
}

TEST_F(ReplyFileTest, FirstBlockIsTheBoardIdAndBlanks) {
  for (const std::string id : {"DEMO", "ABCDEFGH"}) {
    CreateReplyFile(rig.program, id);
    const std::string bytes = ReadFile(dir / (id + ".MSG"));
    ASSERT_EQ(bytes.size(), 128u) << id;
    EXPECT_EQ(bytes, id + std::string(128 - id.size(), ' '));
  }
}

TEST_F(ReplyFileTest, ExistingFileIsLeftAloneInAnyCase) {
  WriteFile(dir / "demo.msg", std::string(384, 'x'));
  CreateReplyFile(rig.program, "DEMO");
  EXPECT_EQ(ReadFile(dir / "demo.msg"), std::string(384, 'x'));
  EXPECT_FALSE(fs::exists(dir / "DEMO.MSG"));
}

TEST_F(ReplyFileTest, FileThatCannotBeCreatedEndsTheRunWithSix) {
  fs::create_directory(dir.path() / "gone");
  fs::current_path(dir.path() / "gone");
  fs::remove(dir.path() / "gone");  // nothing can be created in a removed directory
  rig.program.config.ProgramDir = dir.dir();
  rig.terminal.Key(13);  // dismisses the warning
  try {
    CreateReplyFile(rig.program, "DEMO");
    ADD_FAILURE() << "the run went on";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 6);
  }
  EXPECT_EQ(rig.terminal.PendingKeys(), 0u);
}

}  // namespace
