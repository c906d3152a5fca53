#include "packet/held_indexes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;

TEST(HeldIndexesTest, OnlyConferenceAndPersonalIndexesAreHeld) {
  struct Case {
    const char* name;
    bool held;
  } cases[] = {
      {"001.NDX", true},      {"4017.ndx", true},  {"PERSONAL.NDX", true}, {"personal.ndx", true},
      {"REPLY.NDX", false},   {"001.RD", false},   {"NDX", false},         {".NDX", false},
      {"-1.NDX", false},      {"1A.NDX", false},   {"001.NDX.BAK", false}, {"MESSAGES.DAT", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HeldIndexes::IsHeldKind(c.name), c.held) << c.name;
}

// An index is held when its kind, its size and what is held already allow.
TEST(HeldIndexesTest, AnIndexIsHeldWithinTheBounds) {
  HeldIndexes held;
  const std::uint64_t largest = HeldIndexes::kLargestIndex;
  const std::uint64_t most = HeldIndexes::kMostBytes;
  struct Case {
    const char* name;
    std::uint64_t size, taken;
    bool held;
  } cases[] = {
      {"001.NDX", 2000, 0, true},
      {"001.NDX", largest, most - largest, true},
      {"001.NDX", largest + 1, 0, false},          // more records than a conference holds
      {"001.NDX", 2000, most - 1999, false},       // the packet's indexes would pass the bound
      {"REPLY.NDX", 2000, 0, false},
      {"001.RD", 2000, 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(held.Takes(c.name, c.size, c.taken), c.held) << c.name << " " << c.size;
}

// The bound counts what is held now: a replaced or renamed index counts
// once, one written out no longer counts.
TEST(HeldIndexesTest, TheBoundCountsWhatIsHeldNow) {
  CurrentDirGuard guard;
  TempDir dir;
  fs::current_path(dir.path());
  HeldIndexes held;
  const std::uint64_t most = HeldIndexes::kMostBytes;
  held.Hold("001.NDX", std::string(10, 'a'));
  held.Hold("001.NDX", std::string(20, 'b'));
  EXPECT_TRUE(held.Fits(most - 20));
  EXPECT_FALSE(held.Fits(most - 19));
  EXPECT_TRUE(held.Rename("001.NDX", "002.NDX"));
  EXPECT_FALSE(held.Rename("001.NDX", "003.NDX"));
  EXPECT_FALSE(held.Fits(most - 19));
  EXPECT_TRUE(held.WriteOut("002.NDX"));
  EXPECT_TRUE(held.Fits(most));
  EXPECT_EQ(ReadFile(dir / "002.NDX"), std::string(20, 'b'));
}

// The start of an index comes from memory when it is held, else from the
// file of that name in whatever case; never more than asked for.
TEST(HeldIndexesTest, TheStartOfAnIndexIsReadWhereverItIsKept) {
  CurrentDirGuard guard;
  TempDir dir;
  fs::current_path(dir.path());
  WriteFile(dir / "002.ndx", "0123456789");
  HeldIndexes held;
  held.Hold("001.NDX", "abcdef");
  std::string bytes;
  EXPECT_TRUE(held.ReadStart("001.NDX", 4, bytes));
  EXPECT_EQ(bytes, "abcd");
  EXPECT_TRUE(held.ReadStart("001.NDX", 100, bytes));
  EXPECT_EQ(bytes, "abcdef");
  EXPECT_TRUE(held.ReadStart("002.NDX", 5, bytes));
  EXPECT_EQ(bytes, "01234");
  EXPECT_FALSE(held.ReadStart("003.NDX", 5, bytes));
}

// An index that cannot be written stays held; the others are written.
TEST(HeldIndexesTest, AnIndexThatCannotBeWrittenStaysHeld) {
  CurrentDirGuard guard;
  TempDir dir;
  fs::current_path(dir.path());
  fs::create_directory(dir / "001.NDX");
  HeldIndexes held;
  held.Hold("001.NDX", "one");
  held.Hold("002.NDX", "two");
  EXPECT_FALSE(held.WriteOutAll());
  EXPECT_EQ(held.Names(), std::vector<std::string>{"001.NDX"});
  ASSERT_NE(held.Find("001.NDX"), nullptr);
  EXPECT_EQ(*held.Find("001.NDX"), "one");
  EXPECT_EQ(ReadFile(dir / "002.NDX"), "two");
}

}  // namespace
