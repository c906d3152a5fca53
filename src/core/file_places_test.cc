/*
 * Checks how ChooseFilePlaces picks where the configuration, data and work live, and how
 * MakeFilePlaces then makes those folders. The fixture gives each test a fresh temporary root with
 * empty start and home folders, so only what a test sets changes the outcome. Problems come back
 * as strings, empty on success.
 */
#include "core/file_places.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/system.h"
#include "testing/test_support.h"

namespace fs = std::filesystem;

namespace {

class FilePlacesTest : public ::testing::Test {
 protected:
  FilePlacesTest() {
    fs::create_directories(root.path() / "start");
    fs::create_directories(root.path() / "home");
    // Values left in the environment running the tests would otherwise change which kind of places
    // is chosen.
    for (const char* name : {"QPRDR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) system.UnsetEnv(name);
    // HOME points into the temporary root, so the XDG defaults land there and the home folder's
    // emptiness can be checked.
    system.SetEnv("HOME", Home());
  }
  std::string Start() const { return root.dir() + "start"; }
  std::string Home() const { return root.dir() + "home"; }

  TempDir root;
  System system;
};

TEST_F(FilePlacesTest, QprdrAndAConfigurationInTheStartDirectoryKeepTheOldWays) {
  // A configuration file in the start folder keeps every place there: program_dir ends in '/',
  // work_parent has none.
  WriteFile(Start() + "/qp-rdr.cfg", "any case counts");
  PlacesChoice choice = ChooseFilePlaces(system, Start());
  EXPECT_EQ(choice.problem, "");
  EXPECT_EQ(choice.places.kind, PlacesKind::kStartDir);
  EXPECT_EQ(choice.places.program_dir, Start() + "/");
  EXPECT_EQ(choice.places.work_parent, Start());

  // QPRDR wins even with the start folder's configuration file still present, while the work still
  // stays below the start folder.
  system.SetEnv("QPRDR", root.dir() + "prog");
  choice = ChooseFilePlaces(system, Start());
  EXPECT_EQ(choice.places.kind, PlacesKind::kNamedByQprdr);
  EXPECT_EQ(choice.places.program_dir, "") << "the configuration reader settles it from QPRDR";
  EXPECT_EQ(choice.places.work_parent, Start());
  // With QPRDR nothing is made: the home folder stays empty.
  EXPECT_EQ(MakeFilePlaces(choice.places), "");
  EXPECT_TRUE(fs::is_empty(Home()));
}

TEST_F(FilePlacesTest, OtherwiseTheXdgFoldersOrTheirDefaultsBelowHome) {
  // Directories end in '/' and work_parent does not; the second row shows that a trailing '/' on a
  // variable is not doubled.
  const struct Case {
    std::string config, data, cache;  // the variables; "" unset
    std::string program_dir, data_dir, work_parent;
  } cases[] = {
      {"", "", "", Home() + "/.config/quillpost/", Home() + "/.local/share/quillpost/", Home() + "/.cache/quillpost"},
      {"/x/conf", "/x/data/", "/x/cache", "/x/conf/quillpost/", "/x/data/quillpost/", "/x/cache/quillpost"},
      // A relative value is not a base directory: the default stands.
      {"conf", "", "./cache", Home() + "/.config/quillpost/", Home() + "/.local/share/quillpost/",
       Home() + "/.cache/quillpost"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.config + "|" + test.data + "|" + test.cache);
    system.SetEnv("XDG_CONFIG_HOME", test.config);
    system.SetEnv("XDG_DATA_HOME", test.data);
    system.SetEnv("XDG_CACHE_HOME", test.cache);
    const PlacesChoice choice = ChooseFilePlaces(system, Start());
    EXPECT_EQ(choice.problem, "");
    EXPECT_EQ(choice.places.kind, PlacesKind::kXdg);
    EXPECT_EQ(choice.places.program_dir, test.program_dir);
    EXPECT_EQ(choice.places.data_dir, test.data_dir);
    EXPECT_EQ(choice.places.work_parent, test.work_parent);
  }
}

TEST_F(FilePlacesTest, TheXdgFoldersAreMadeOnFirstUse) {
  const PlacesChoice choice = ChooseFilePlaces(system, Start());
  ASSERT_EQ(choice.problem, "");
  EXPECT_EQ(MakeFilePlaces(choice.places), "");
  // All three default folders appear below HOME, while the start folder stays empty.
  for (const char* folder : {"/.config/quillpost", "/.local/share/quillpost", "/.cache/quillpost"}) {
    EXPECT_TRUE(fs::is_directory(Home() + folder)) << folder;
  }
  EXPECT_TRUE(fs::is_empty(Start()));
}

TEST_F(FilePlacesTest, FoldersThatCannotBeUsedAreNamedWithTheirVariable) {
  // A plain file where XDG_CONFIG_HOME points still lets the choice succeed; the failure shows
  // only when MakeFilePlaces tries the quillpost folder, and the file is left as it was.
  WriteFile(root.dir() + "a-file", "not a folder");
  system.SetEnv("XDG_CONFIG_HOME", root.dir() + "a-file");
  PlacesChoice choice = ChooseFilePlaces(system, Start());
  ASSERT_EQ(choice.problem, "");
  std::string problem = MakeFilePlaces(choice.places);
  // rfind at position 0 checks that the message starts with this text; the system's reason follows
  // the last colon.
  EXPECT_EQ(problem.rfind("XDG_CONFIG_HOME: cannot make the folder " + root.dir() + "a-file/quillpost: ", 0), 0u)
      << problem;
  EXPECT_EQ(ReadFile(root.dir() + "a-file"), "not a folder");

  system.UnsetEnv("XDG_CONFIG_HOME");
  fs::create_directories(root.path() / "cache");
  WriteFile(root.dir() + "cache/quillpost", "a file where the folder goes");
  system.SetEnv("XDG_CACHE_HOME", root.dir() + "cache");
  choice = ChooseFilePlaces(system, Start());
  problem = MakeFilePlaces(choice.places);
  EXPECT_EQ(problem.rfind("XDG_CACHE_HOME: cannot make the folder " + root.dir() + "cache/quillpost: ", 0), 0u)
      << problem;

  system.UnsetEnv("XDG_CACHE_HOME");
  // With neither HOME nor any XDG variable set, ChooseFilePlaces itself reports the problem.
  system.UnsetEnv("HOME");
  choice = ChooseFilePlaces(system, Start());
  EXPECT_NE(choice.problem.find("HOME is not set"), std::string::npos) << choice.problem;
}

TEST_F(FilePlacesTest, AFolderThatCannotBeWrittenIsNamed) {
  // Root ignores the 0555 mode, so the write check could not fail.
  if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  fs::create_directories(root.path() / "locked");
  system.SetEnv("XDG_DATA_HOME", root.dir() + "locked");
  fs::create_directories(root.path() / "locked" / "quillpost");
  chmod((root.dir() + "locked/quillpost").c_str(), 0555);
  const PlacesChoice choice = ChooseFilePlaces(system, Start());
  EXPECT_EQ(MakeFilePlaces(choice.places), "XDG_DATA_HOME: cannot write in the folder " + root.dir() + "locked/quillpost");
  chmod((root.dir() + "locked/quillpost").c_str(), 0755);
}

}  // namespace
