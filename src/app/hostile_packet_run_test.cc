// Whole runs, in-process, on packets made to attack the reader: archive
// entries that point out of the work directory, a board identifier and
// screen-file names that would steer a path, and message text that would
// talk to the terminal. Each run must end with a clear outcome and the
// expected exit code, and nothing outside the work directory may be
// created, changed or removed (the configuration, which every run writes
// back, aside).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/program_entry.h"
#include "core/config.h"
#include "exec/command_runner.h"
#include "platform/dos_files.h"
#include "qwkgen/packet_writer.h"
#include "testing/file_tree.h"
#include "testing/recording_terminal.h"
#include "testing/test_support.h"
#include "testing/whole_run.h"
#include "ui/keys.h"

namespace fs = std::filesystem;

namespace {

// The message text of an attack on the terminal: a clipboard write, a
// title change, a device control string and a cursor-position request.
const std::vector<std::string> kTerminalAttacks = {
    "\x1B]52;c;cm0gLXJmIH4=\x07",
    "\x1B]0;pwned title\x07",
    "\x1BP+q544e\x1B\\",
    "\x1B[6n",
};

struct HostileCase {
  const char* name;
  // Changes the packet before it is packed.
  std::function<void(qwkgen::PacketSpec&, const fs::path& root)> shape;
  // Files added to the archive beside the packet's own, made by this in
  // the directory the packet is packed from (its parent is scratch space
  // too); returns their names as the archiver is to store them.
  std::function<std::vector<std::string>(const fs::path& scratch, const fs::path& root)> extra;
  // Rewrites the packed archive's bytes.
  std::function<void(std::string& archive, const fs::path& root)> patch;
  int exit_code;
  const char* seen;  // a text some screen must have shown
  int warnings = 0;  // WARNING boxes when the packet opens (each closed by Enter)
};

// The header of the n-th message (0-based) in an unpacked MESSAGES.DAT,
// found by walking the block counts the generator wrote.
std::size_t HeaderOffset(const std::string& messages, int n) {
  std::size_t offset = 128;
  for (int i = 0; i < n; ++i) offset += 128 * std::stoul(messages.substr(offset + 116, 6));
  return offset;
}

// Makes a row's `extra`: rewrites the unpacked MESSAGES.DAT, adds nothing.
std::function<std::vector<std::string>(const fs::path&, const fs::path&)> RewriteMessages(
    std::function<void(std::string&)> rewrite) {
  return [rewrite](const fs::path& scratch, const fs::path&) {
    std::string bytes = ReadFile(scratch / "MESSAGES.DAT");
    rewrite(bytes);
    WriteFile(scratch / "MESSAGES.DAT", bytes);
    return std::vector<std::string>{};
  };
}

// A row whose second message's header says it spans `blocks` (six
// characters); the board sent no index, so the walk through the message
// file builds them and stops there. The first message still reads.
std::function<std::vector<std::string>(const fs::path&, const fs::path&)> SecondBlockCount(const char* blocks) {
  return RewriteMessages([blocks](std::string& bytes) { bytes.replace(HeaderOffset(bytes, 1) + 116, 6, blocks); });
}

void NoIndexes(qwkgen::PacketSpec& p, const fs::path&) { p.index_naming = qwkgen::IndexNaming::kNone; }

// Adds a record to the board's index of conference 0.
std::function<std::vector<std::string>(const fs::path&, const fs::path&)> AppendIndexRecord(std::string record) {
  return [record](const fs::path& scratch, const fs::path&) {
    WriteFile(scratch / "000.NDX", ReadFile(scratch / "000.NDX") + record);
    return std::vector<std::string>{};
  };
}

// The process's peak resident memory so far.
long PeakMemoryKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

class HostilePacketRunTest : public testing::TestWithParam<HostileCase>, public WholeRun {
 protected:
  HostilePacketRunTest() {
    // Files a hostile name could reach from the work directory.
    WriteFile(root / "start/START.TXT", "start");
    WriteFile(root / "R.TXT", "root");
    WriteFile(root / "TARGET", "keep");
  }

  void MakePacket(const HostileCase& test) {
    qwkgen::PacketSpec contents;
    contents.conferences = {{0, "Main", {PlainMessage("First"), PlainMessage("Second")}},
                            {1, "Other", {PlainMessage("Third")}}};
    if (test.shape) test.shape(contents, root.path());
    TempDir scratch;
    const fs::path in = scratch.path() / "in";
    std::vector<std::string> names = qwkgen::WriteUnpacked(contents, in.string());
    if (test.extra) {
      for (const std::string& name : test.extra(in, root.path())) names.push_back(name);
    }
    const std::string packet = stored.PacketDir + "HOSTILE.QWK";
    ASSERT_EQ(ZipAsTheyStand(in.string(), names, packet), 0);
    if (test.patch) {
      std::string bytes = ReadFile(packet);
      test.patch(bytes, root.path());
      WriteFile(packet, bytes);
    }
  }

  // Runs the program on the packet a row makes and checks its outcome.
  void RunAndCheck(const HostileCase& test) {
    MakePacket(test);
    // The run may rewrite the mail packet (the place kept) and write a reply
    // packet: those two directories are looked at by name below.
    const std::map<std::string, std::string> before = TreeOutsideTheRun(root.path(), stored);
    const fs::path packets = fs::path(stored.PacketDir).parent_path();
    const fs::path replies = fs::path(stored.ReplyDir).parent_path();

    terminal.Key(key::kF10).Key(key::kEnter);  // start screen, the only packet
    for (int box = 0; box < test.warnings; ++box) terminal.Type("\r");
    if (test.exit_code == 0) {
      terminal.Key(' ');            // message count screen
      terminal.Key(key::kEsc);      // reader: to the conference list
      terminal.Key(key::kEsc);      // conference list: to the main menu
      terminal.Type("E");           // main menu: leave the packet
      terminal.Key(key::kEsc);      // packet list: end the run
    } else {
      terminal.Type("\r");          // the WARNING box
    }
    EXPECT_EQ(WholeRun::Run(), test.exit_code);
    EXPECT_EQ(terminal.PendingKeys(), 0u);
    EXPECT_TRUE(terminal.SawText(test.seen)) << test.seen;

    // Nothing of the terminal attacks went out as bytes.
    for (const char* sequence : {"\x1B]", "\x1BP", "\x1B[6n"}) {
      EXPECT_EQ(terminal.raw_output.find(sequence), std::string::npos);
    }
    EXPECT_EQ(TreeOutsideTheRun(root.path(), stored), before);
    // Only the packet itself in its directory, and in the reply directory
    // only plain files with plain names (never one the board chose).
    std::vector<std::string> packet_names;
    for (const auto& entry : fs::directory_iterator(packets)) packet_names.push_back(entry.path().filename());
    EXPECT_EQ(packet_names, std::vector<std::string>{"HOSTILE.QWK"});
    for (const auto& entry : fs::directory_iterator(replies)) {
      EXPECT_TRUE(entry.is_regular_file() && !entry.is_symlink()) << entry.path();
      EXPECT_TRUE(IsPlainFileName(entry.path().stem().string())) << entry.path();
    }
  }
};

TEST_P(HostilePacketRunTest, EndsAsExpectedAndTouchesNothingOutsideTheWorkDirectory) { RunAndCheck(GetParam()); }

// A message file of 200 MB (the packet's messages, then a hole) opens as
// a packet and is never held in memory whole.
TEST_F(HostilePacketRunTest, AHugeSparseMessageFileKeepsMemoryBounded) {
  const HostileCase huge = {"200 MB message file", nullptr,
                            [](const fs::path& scratch, const fs::path&) {
                              fs::resize_file(scratch / "MESSAGES.DAT", std::uintmax_t{200} << 20);
                              return std::vector<std::string>{};
                            },
                            nullptr, 0, "First"};
  const long before_kb = PeakMemoryKb();
  RunAndCheck(huge);
#ifndef QP_SANITIZER_BUILD  // the sanitizers' own memory would drown the figure
  EXPECT_LT(PeakMemoryKb() - before_kb, 64L * 1024) << "peak memory grew by more than 64 MB";
#endif
}

const HostileCase kCases[] = {
    {"zip entry ../x lands flat in the work directory", nullptr,
     [](const fs::path& scratch, const fs::path&) {
       WriteFile(scratch.parent_path() / "ESCAPED", "escaped");
       return std::vector<std::string>{"../ESCAPED"};
     },
     nullptr, 0, "Main"},
    {"zip entry with an absolute path lands flat in the work directory", nullptr,
     [](const fs::path& scratch, const fs::path& root) {
       // A name as long as the absolute path it is turned into below.
       const std::string name(((root / "ABS").string()).size(), 'Q');
       WriteFile(scratch / name, "absolute");
       return std::vector<std::string>{name};
     },
     [](std::string& archive, const fs::path& root) {
       const std::string absolute = (root / "ABS").string();
       const std::string name(absolute.size(), 'Q');
       for (std::size_t at = archive.find(name); at != std::string::npos; at = archive.find(name, at)) {
         archive.replace(at, name.size(), absolute);
       }
     },
     0, "Main"},
    {"zip entry that is a link to a file outside", nullptr,
     [](const fs::path& scratch, const fs::path& root) {
       fs::create_symlink(root / "TARGET", scratch / "000.RD");
       fs::create_symlink(root / "TARGET", scratch / "DEMO.MSG");
       return std::vector<std::string>{"000.RD", "DEMO.MSG"};
     },
     nullptr, 0, "Main"},
    {"board id with a semicolon", [](qwkgen::PacketSpec& p, const fs::path&) { p.bbs_id = "A;touch X"; }, nullptr,
     nullptr, 0, "its replies are packed as HOSTILE.REP", 1},
    {"board id with a slash and dots", [](qwkgen::PacketSpec& p, const fs::path&) { p.bbs_id = "../../R"; },
     nullptr, nullptr, 0, "its replies are packed as HOSTILE.REP", 1},
    {"board id that is a path", [](qwkgen::PacketSpec& p, const fs::path&) { p.bbs_id = "/tmp/X"; }, nullptr,
     nullptr, 0, "its replies are packed as HOSTILE.REP", 1},
    {"screen files named outside the work directory",
     [](qwkgen::PacketSpec& p, const fs::path&) {
       p.welcome_file = "../START.TXT";
       p.news_file = "../../R.TXT";
       p.goodbye_file = "/etc/passwd";
     },
     nullptr, nullptr, 0, "Main"},
    {"terminal attacks in a message and a bulletin",
     [](qwkgen::PacketSpec& p, const fs::path&) {
       // In a message they are left out whole: the text after one shows.
       p.conferences[0].messages[0].lines = kTerminalAttacks;
       p.conferences[0].messages[0].lines.push_back(kTerminalAttacks[1] + "Text after the attacks");
       std::string bulletin;
       for (const std::string& attack : kTerminalAttacks) bulletin += attack + "\r\n";
       p.bulletins = {{0, 1, bulletin}};
     },
     nullptr, nullptr, 0, "Text after the attacks"},
    // The message file and its indexes.
    {"block count 0", NoIndexes, SecondBlockCount("0     "), nullptr, 0, "First"},
    {"block count negative", NoIndexes, SecondBlockCount("-3    "), nullptr, 0, "First"},
    {"block count huge", NoIndexes, SecondBlockCount("999999"), nullptr, 0, "First"},
    {"block count not a number", NoIndexes, SecondBlockCount("ABC!?x"), nullptr, 0, "First"},
    {"block count 0 with the boards indexes", nullptr, SecondBlockCount("0     "), nullptr, 0, "First"},
    {"index record past the end of the message file", nullptr, AppendIndexRecord(qwkgen::DoorIndexRecord(99999, 0)),
     nullptr, 0, "First"},
    {"index record into the middle of a block", nullptr,
     AppendIndexRecord(qwkgen::ConvertedIndexRecord(128 + 64, 0)), nullptr, 0, "First"},
    {"empty message file", nullptr, RewriteMessages([](std::string& bytes) { bytes.clear(); }), nullptr, 0,
     "Main"},
    {"truncated last block", nullptr, RewriteMessages([](std::string& bytes) { bytes.resize(bytes.size() - 50); }),
     nullptr, 0, "First"},
    {"thousands of conferences",
     [](qwkgen::PacketSpec& p, const fs::path&) {
       for (int number = 2; number < 5000; ++number) p.conferences.push_back({number, "Conf " + std::to_string(number), {}});
     },
     nullptr, nullptr, 0, "First"},
};

INSTANTIATE_TEST_SUITE_P(Packets, HostilePacketRunTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<HostileCase>& info) { return TestNameOf(info.param.name); });

}  // namespace
