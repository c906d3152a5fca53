// Whole runs, in-process, on packets that attack the archivers: archive
// entries named like the archiver's own options ("-TTcd ..;id>PWNED;.NDX"
// makes zip run a command when the place is saved into the packet), a
// board id that begins with "-", a password-protected packet (unzip would
// ask on the terminal) and an ARC packet that makes an extract command
// that asks before overwriting wait for ever. Each run must end with a
// clear outcome and the expected exit code; no command may run (a canary
// file "PWNED" never appears), nothing outside the work directory may be
// created, changed or removed (the packet and reply directories aside,
// which are looked at by name), and no archiver's temporary file stays.
// A hang is stopped by the archivers' time limit, which the runs set low;
// a guard ends the test binary should a run wait far beyond it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/program_entry.h"
#include "core/config.h"
#include "exec/command_runner.h"
#include "qwkgen/packet_writer.h"
#include "testing/file_tree.h"
#include "testing/recording_terminal.h"
#include "testing/test_support.h"
#include "testing/whole_run.h"
#include "ui/keys.h"

namespace fs = std::filesystem;

namespace {

// Ends the test binary, with a message, when the run it watches has not
// ended long after every time limit it could meet: a hang then fails here
// instead of waiting for the suite's own timeout.
class HangGuard {
 public:
  explicit HangGuard(const std::string& what) : watcher_([this, what] { Watch(what); }) {}
  ~HangGuard() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    ended_.notify_one();
    watcher_.join();
  }
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;

 private:
  static constexpr std::chrono::seconds kLongPastAnyLimit{90};

  void Watch(const std::string& what) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (ended_.wait_for(lock, kLongPastAnyLimit, [this] { return done_; })) return;
    std::fprintf(stderr, "HANG: the run on \"%s\" never ended\n", what.c_str());
    std::_Exit(3);
  }

  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread watcher_;
};

// Names of entries anywhere below `root` that `wanted` picks.
std::vector<std::string> NamesBelow(const fs::path& root, const std::function<bool(const std::string&)>& wanted) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (wanted(entry.path().filename().string())) found.push_back(entry.path().string());
  }
  return found;
}

// The archive entries that make zip run "id" when they are handed to it
// as plain arguments: "-T" tests the archive, "-TT<command>" names the
// command that tests it, which zip runs through the shell.
const std::vector<std::string> kOptionNames = {"-Tn.NDX", "-TTcd ..;id>PWNED;.NDX"};

struct AttackCase {
  const char* name;
  qwkgen::ArchiveMethod method;
  std::vector<std::string> extra_entries;  // added beside the packet's own files
  std::function<void(qwkgen::PacketSpec&)> shape;
  std::function<void(ConfigRecord&)> configure;
  const char* zip_options;                         // for packing the packet with zip
  std::function<void(std::string& archive)> patch;  // rewrites the packed bytes
  int boxes;      // WARNING boxes: before the count screen, or in all for a failing run
  int exit_code;
  const char* seen;  // a text some screen must have shown
};

// An ARC archive ends with 1Ah 00h; the same entries once more after the
// first copy's entries make an archive that holds every name twice.
void EveryArcEntryTwice(std::string& archive) {
  ASSERT_GE(archive.size(), 2u);
  ASSERT_EQ(archive.substr(archive.size() - 2), std::string("\x1A\0", 2));
  archive = archive.substr(0, archive.size() - 2) + archive;
}

class ArchiverAttackRunTest : public testing::TestWithParam<AttackCase>, public WholeRun {
 protected:
  ArchiverAttackRunTest() {
    // Low enough that a hang ends soon, high enough for any real packing.
    system.SetEnv("QPRDR_ARCHIVER_SECONDS", "5");
    WriteFile(root / "start/START.TXT", "start");
  }

  void MakePacket(const AttackCase& test) {
    qwkgen::PacketSpec contents;
    contents.conferences = {{0, "Main", {PlainMessage("First"), PlainMessage("Second")}},
                            {1, "Other", {PlainMessage("Third")}}};
    if (test.shape) test.shape(contents);
    TempDir scratch;
    const fs::path in = scratch.path() / "in";
    std::vector<std::string> names = qwkgen::WriteUnpacked(contents, in.string());
    for (const std::string& name : test.extra_entries) {
      WriteFile(in / name, name);
      names.push_back(name);
    }
    const std::string packet = stored.PacketDir + "HOSTILE.QWK";
    const bool arc = test.method == qwkgen::ArchiveMethod::kArc;
    std::string command = "cd " + ShellQuote(in.string()) + " && " +
                          (arc ? std::string("arc a") : "zip -q -j -nw " + std::string(test.zip_options)) + " " +
                          ShellQuote(packet);
    for (const std::string& name : names) command += " " + ShellQuote("./" + name);
    ASSERT_EQ(system.RunShell(command + " > /dev/null"), 0) << command;
    if (test.patch) {
      std::string bytes = ReadFile(packet);
      test.patch(bytes);
      WriteFile(packet, bytes);
    }
  }

  void RunAndCheck(const AttackCase& test) {
    if (test.configure) test.configure(stored);
    MakePacket(test);
    const std::map<std::string, std::string> before = TreeOutsideTheRun(root.path(), stored);
    const fs::path packets = fs::path(stored.PacketDir).parent_path();
    const fs::path replies = fs::path(stored.ReplyDir).parent_path();

    terminal.Key(key::kF10).Key(key::kEnter);  // start screen, the only packet
    for (int box = 0; box < test.boxes; ++box) terminal.Type("\r");
    if (test.exit_code == 0) {
      terminal.Key(' ');        // message count screen
      terminal.Key(key::kEsc);  // reader: to the conference list
      terminal.Key(key::kEsc);  // conference list: to the main menu
      terminal.Type("E");       // main menu: leave the packet, keeping the place
      terminal.Key(key::kEsc);  // packet list: end the run
    }
    int exit_code = -1;
    {
      HangGuard guard(test.name);
      exit_code = WholeRun::Run();
    }
    EXPECT_EQ(exit_code, test.exit_code);
    EXPECT_EQ(terminal.PendingKeys(), 0u);
    EXPECT_TRUE(terminal.SawText(test.seen)) << test.seen;

    EXPECT_EQ(NamesBelow(root.path(), [](const std::string& name) { return name.find("PWNED") != std::string::npos; }),
              std::vector<std::string>{})
        << "a command ran";
    EXPECT_EQ(TreeOutsideTheRun(root.path(), stored), before);
    // The archivers' temporary files ("ziXXXXXX") and the program's own
    // (".NAME.tmpXXXXXX") are gone whatever happened.
    for (const fs::path& dir : {packets, replies}) {
      EXPECT_EQ(NamesBelow(dir,
                           [](const std::string& name) {
                             return (name.size() == 8 && name.starts_with("zi")) ||
                                    name.find(".tmp") != std::string::npos;
                           }),
                std::vector<std::string>{})
          << dir;
    }
    // The reply directory holds no file whose name an archiver could take
    // for an option.
    for (const auto& entry : fs::directory_iterator(replies)) {
      EXPECT_FALSE(entry.path().filename().string().starts_with("-")) << entry.path();
    }
  }
};

TEST_P(ArchiverAttackRunTest, EndsAsExpectedRunsNoCommandAndTouchesNothingOutside) { RunAndCheck(GetParam()); }

const AttackCase kCases[] = {
    {"zip entries named as zip options, place saved into the packet", qwkgen::ArchiveMethod::kZip, kOptionNames,
     nullptr, nullptr, "", nullptr, 1, 0, "Removed from the packet: names no DOS file has"},
    {"zip entries with blanks, wildcards and control bytes", qwkgen::ArchiveMethod::kZip,
     {"A B.NDX", "*.NDX", "X?.RD", "\x1B]0;t\x07.NDX"}, nullptr, nullptr, "", nullptr, 1, 0,
     "Removed from the packet: names no DOS file has"},
    {"arc entries named as zip options", qwkgen::ArchiveMethod::kArc, {"-Tn.NDX", "-TTcd.NDX"}, nullptr, nullptr, "",
     nullptr, 1, 0, "Removed from the packet: names no DOS file has"},
    {"board id beginning with a dash, replies packed into the packet", qwkgen::ArchiveMethod::kZip, {},
     [](qwkgen::PacketSpec& p) { p.bbs_id = "-TTsh"; }, [](ConfigRecord& c) { c.RepliesInPacket = 1; }, "", nullptr,
     1, 0, "its replies are packed as HOSTILE.REP"},
    {"password-protected zip packet", qwkgen::ArchiveMethod::kZip, {}, nullptr, nullptr, "-P secret", nullptr, 1, 7,
     "The packet is password-protected"},
    {"arc packet whose extract command waits for an answer", qwkgen::ArchiveMethod::kArc, {}, nullptr,
     [](ConfigRecord& c) { c.ArcExtract = "arc x"; }, "", EveryArcEntryTwice, 2, 8,
     "The archiver took too long and was stopped"},
};

INSTANTIATE_TEST_SUITE_P(Packets, ArchiverAttackRunTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<AttackCase>& info) { return TestNameOf(info.param.name); });

}  // namespace
