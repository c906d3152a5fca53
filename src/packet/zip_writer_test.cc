#include "packet/zip_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "exec/command_runner.h"
#include "packet/zip_reader.h"
#include "platform/system.h"
#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;

class ZipWriterTest : public testing::Test {
 protected:
  ZipWriterTest() {
    fs::create_directory(root_.path() / "work");
    fs::create_directory(root_.path() / "packets");
  }

  std::string Work(const std::string& name) const { return (root_.path() / "work" / name).string(); }
  std::string Archive() const { return (root_.path() / "packets" / "BBS.REP").string(); }

  void MakeFiles(const Files& files) {
    for (const auto& [name, bytes] : files) WriteFile(Work(name), bytes);
  }

  std::vector<std::string> Paths(const std::vector<std::string>& names) const {
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(Work(name));
    return paths;
  }

  // What unzip finds in the archive: its test must pass, and the files it
  // extracts are compared.
  Files AsUnzipSeesIt() {
    EXPECT_EQ(system_.RunShell("unzip -tqq " + ShellQuote(Archive()) + " > /dev/null"), 0);
    TempDir into;
    EXPECT_EQ(system_.RunShell("unzip -o -j -qq " + ShellQuote(Archive()) + " -d " + ShellQuote(into.path().string())),
              0);
    Files files;
    for (const auto& entry : fs::directory_iterator(into.path())) {
      files[entry.path().filename().string()] = ReadFile(entry.path());
    }
    return files;
  }

  // Anything in the packet directory but the archive (a temporary file left).
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_.path() / "packets")) {
      if (entry.path().filename() != "BBS.REP") names.push_back(entry.path().filename().string());
    }
    return names;
  }

  TempDir root_;
  System system_;
};

TEST_F(ZipWriterTest, ANewArchiveHoldsTheFilesUnderTheirNamesAndPassesUnzipsTest) {
  // Several pieces of input each, one that deflating does not shrink
  // (stored), and an empty one.
  std::string noise(200 * 1024, '\0');
  std::uint32_t state = 12345;
  for (char& c : noise) {
    state = state * 1103515245 + 12345;
    c = static_cast<char>(state >> 24);
  }
  const Files files = {
      {"BBS.MSG", std::string(128 * 4000, 'r')}, {"BBS.PNT", "pointer"}, {"NOISE.BIN", noise}, {"EMPTY", ""}};
  MakeFiles(files);
  EXPECT_EQ(AddFilesToZip(Archive(), Paths({"BBS.MSG", "BBS.PNT", "NOISE.BIN", "EMPTY"})).code, 0);
  EXPECT_EQ(AsUnzipSeesIt(), files);
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  std::vector<ZipMember> members;
  ASSERT_EQ(ListZip(ReadFile(Archive()), {}, members).problem, ZipProblem::kNone);
  ASSERT_EQ(members.size(), 4u);
  EXPECT_EQ(members[0].method, 8);
  EXPECT_LT(members[0].packed_size, members[0].size);
  EXPECT_EQ(members[2].method, 0) << "noise is stored";
}

// As zip -j does: a member of the same name is replaced, others stay.
TEST_F(ZipWriterTest, AddingToAnArchiveOfInfoZipReplacesMembersOfTheSameName) {
  MakeFiles({{"MESSAGES.DAT", "old messages"}, {"000.NDX", "index"}, {"CONTROL.DAT", "control"}});
  ASSERT_EQ(system_.RunShell("cd " + ShellQuote(Work("")) + " && zip -q -j " + ShellQuote(Archive()) +
                             " MESSAGES.DAT 000.NDX CONTROL.DAT"),
            0);
  MakeFiles({{"MESSAGES.DAT", "new messages"}, {"000.RD", "flags"}});
  EXPECT_EQ(AddFilesToZip(Archive(), Paths({"MESSAGES.DAT", "000.RD"})).code, 0);
  EXPECT_EQ(AsUnzipSeesIt(), (Files{{"MESSAGES.DAT", "new messages"},
                                    {"000.NDX", "index"},
                                    {"CONTROL.DAT", "control"},
                                    {"000.RD", "flags"}}));
  // The order stays: the replaced member where it was, the new one last.
  std::vector<ZipMember> members;
  ASSERT_EQ(ListZip(ReadFile(Archive()), {}, members).problem, ZipProblem::kNone);
  std::vector<std::string> order;
  for (const ZipMember& member : members) order.push_back(member.stored_name);
  EXPECT_EQ(order, (std::vector<std::string>{"MESSAGES.DAT", "000.NDX", "CONTROL.DAT", "000.RD"}));
}

// Members from bytes replace old members of their name where they stand
// and come after the added files otherwise, deflated or stored as files
// are; bytes under the name of an added file give way to the file.
TEST_F(ZipWriterTest, MembersFromBytesAreAddedAsFilesAre) {
  MakeFiles({{"000.NDX", "old index"}, {"000.RD", "old flags"}, {"CONTROL.DAT", "control"}});
  ASSERT_EQ(AddFilesToZip(Archive(), Paths({"000.NDX", "000.RD", "CONTROL.DAT"})).code, 0);
  MakeFiles({{"BOOKMARK", "mark"}});
  const std::string index(4000, '\x80');
  EXPECT_EQ(AddFilesToZip(Archive(), Paths({"BOOKMARK"}),
                          {{"000.RD", std::string(400, '\0')}, {"001.NDX", index}, {"BOOKMARK", "not this"}, {"E", ""}})
                .code,
            0);
  EXPECT_EQ(AsUnzipSeesIt(), (Files{{"000.NDX", "old index"},
                                    {"000.RD", std::string(400, '\0')},
                                    {"CONTROL.DAT", "control"},
                                    {"BOOKMARK", "mark"},
                                    {"001.NDX", index},
                                    {"E", ""}}));
  std::vector<ZipMember> members;
  ASSERT_EQ(ListZip(ReadFile(Archive()), {}, members).problem, ZipProblem::kNone);
  std::vector<std::string> order;
  for (const ZipMember& member : members) order.push_back(member.stored_name);
  EXPECT_EQ(order, (std::vector<std::string>{"000.NDX", "000.RD", "CONTROL.DAT", "BOOKMARK", "001.NDX", "E"}));
  EXPECT_EQ(members[1].method, 8);
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// A failure leaves the old archive as it was and no temporary file.
TEST_F(ZipWriterTest, FailuresKeepTheOldArchiveAndLeaveNoTemporaryFile) {
  MakeFiles({{"BBS.MSG", "replies"}});
  struct Case {
    const char* what;
    std::string old_archive;
    std::vector<std::string> files;
    int code;
  };
  const Case cases[] = {
      {"an old archive that is none", "PK\x03\x04 damaged", {"BBS.MSG"}, 3},
      {"a file that is not there", "", {"GONE.MSG"}, 18},
  };
  for (const Case& c : cases) {
    fs::remove(Archive());
    if (!c.old_archive.empty()) WriteFile(Archive(), c.old_archive);
    EXPECT_EQ(AddFilesToZip(Archive(), Paths(c.files)).code, c.code) << c.what;
    EXPECT_EQ(fs::exists(Archive()), !c.old_archive.empty()) << c.what;
    if (!c.old_archive.empty()) {
      EXPECT_EQ(ReadFile(Archive()), c.old_archive) << c.what;
    }
    EXPECT_EQ(Leftovers(), std::vector<std::string>{}) << c.what;
  }
}

}  // namespace
