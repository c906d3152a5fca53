// Whole runs, in a child process with bounded memory and time, on packets
// whose contents (not their archive) attack the reader: a From that names
// a mailing list outside the program directory or a device, screen files
// and HEADERS.DAT that unpack to far more than a screen, and companion
// files that would replace the user's. Each run must end normally, within
// its memory bound and time limit, with nothing outside the work directory
// created, changed or removed (the configuration, which every run writes
// back, and the packet and reply folders aside), and with no text of the
// canary files in the reply packet.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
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

// What a run may take beyond the test process, and how long.
constexpr std::size_t kMemoryHeadroom = std::size_t{64} << 20;
constexpr unsigned kTimeLimitSeconds = 60;
// The size every expansion bomb unpacks to.
constexpr std::size_t kBombSize = std::size_t{96} << 20;

constexpr char kCanaryText[] = "SECRET CANARY";

// The process's address space now, from /proc/self/status.
std::size_t AddressSpaceBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmSize:", 0) == 0) return std::stoul(line.substr(7)) * 1024;
  }
  return 0;
}

// Runs `body` in a child process that may grow its address space by
// kMemoryHeadroom and run for kTimeLimitSeconds; returns how it ended, ""
// when it went through with every check of its own passed.
std::string RunBounded(const std::function<void()>& body) {
  const std::size_t limit = AddressSpaceBytes() + kMemoryHeadroom;
  std::fflush(stdout);
  const pid_t child = fork();
  if (child < 0) return "fork failed";
  if (child == 0) {
#ifndef QP_SANITIZER_BUILD  // the sanitizers reserve address space by the terabyte
    const rlimit bound{limit, limit};
    setrlimit(RLIMIT_AS, &bound);
#endif
    alarm(kTimeLimitSeconds);
    int code = 0;
    try {
      body();
      code = testing::Test::HasFailure() ? 1 : 0;
    } catch (const std::exception& error) {
      std::fprintf(stderr, "the run ended with %s\n", error.what());
      code = 3;
    } catch (...) {
      code = 3;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(code);  // no destructors: the temporary directories are the parent's
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) {
    return WTERMSIG(status) == SIGALRM ? "did not end within " + std::to_string(kTimeLimitSeconds) + " s"
                                       : "killed by signal " + std::to_string(WTERMSIG(status));
  }
  switch (WEXITSTATUS(status)) {
    case 0: return "";
    case 1: return "a check in the run failed (see above)";
    case 3: return "ended by an exception (out of its memory bound?)";
    default: return "exit status " + std::to_string(WEXITSTATUS(status));
  }
}

// Writes `size` bytes made of `piece` repeated, a piece at a time.
void WriteRepeated(const fs::path& path, const std::string& piece, std::size_t size) {
  std::ofstream out(path, std::ios::binary);
  for (std::size_t written = 0; written < size; written += piece.size()) out << piece;
}

struct InputAttack {
  const char* name;
  // The From of the first message, which the user answers with R; none:
  // the user answers nothing.
  const char* reply_to;
  // Changes the packet before it is written.
  std::function<void(qwkgen::PacketSpec&)> shape;
  // Writes further files into the directory the packet is packed from;
  // returns the names to add to the archive.
  std::function<std::vector<std::string>(const fs::path& scratch)> extra;
  bool goodbye;  // the packet has a goodbye screen, which waits for a key
};

std::function<std::vector<std::string>(const fs::path&)> Bomb(const std::string& name, const std::string& piece) {
  return [name, piece](const fs::path& scratch) {
    WriteRepeated(scratch / name, piece, kBombSize);
    return std::vector<std::string>{name};
  };
}

class HostileInputRunTest : public testing::TestWithParam<InputAttack>, public WholeRun {
 protected:
  HostileInputRunTest() {
    stored.SoundOn = 0;
    stored.HeaderFormWhen = 0;
    stored.EditorCommand = WriteShellScript(root / "editor.sh", EditorAppending("My answer."));
    // The canaries: a mailing list outside the program directory, and the
    // user's companion files.
    WriteFile(root / "CANARY", std::string(kCanaryText) + " ONE\r\n" + kCanaryText + " TWO\r\n");
    WriteFile(root.dir() + "prog/KVTEST.CFG", "the user's");
    WriteFile(root.dir() + "prog/TAGFILE.PTR", "the user's");
    WriteFile(root.dir() + "prog/KVMAINT.SCR", "the user's");
  }

  void MakePacket(const InputAttack& attack) {
    qwkgen::PacketSpec contents;
    qwkgen::Message first;
    first.from = attack.reply_to != nullptr ? attack.reply_to : "JOHN Q SMITH";
    first.subject = "First";
    first.lines = {"Text of the first."};
    contents.conferences = {{0, "Main", {first}}};
    if (attack.goodbye) contents.goodbye_file = "GOODBYE";
    if (attack.shape) attack.shape(contents);
    TempDir scratch;
    std::vector<std::string> names = qwkgen::WriteUnpacked(contents, scratch.dir());
    if (attack.extra) {
      for (const std::string& name : attack.extra(scratch.path())) {
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
      }
    }
    ASSERT_EQ(ZipAsTheyStand(scratch.path().string(), names, stored.PacketDir + "DEMO.QWK"), 0);
  }

  // The run itself, in the child: the keys of a user who opens the
  // packet, answers the first message when the row says so, and leaves.
  void RunTheReader(const InputAttack& attack) {
    RecordingTerminal terminal;
    terminal.Key(key::kF10).Key(key::kEnter).Key(' ');  // start screen, packet list, message count
    if (attack.reply_to != nullptr) terminal.Type("R").Key(key::kF9);  // the form as given, then the editor
    terminal.Type("Q").Key(key::kEsc);                  // reader, conference list
    terminal.Type("E");                                 // Exit & save replies
    if (attack.goodbye) terminal.Key(' ');              // the goodbye screen
    terminal.Key(key::kEsc);                            // packet list: end the run
    EXPECT_EQ(RunWith(terminal, {}), 0);
    EXPECT_EQ(terminal.PendingKeys(), 0u);
  }
};

TEST_P(HostileInputRunTest, EndsWithinItsBoundsAndTouchesNothingOutsideTheWorkDirectory) {
  const InputAttack& attack = GetParam();
  MakePacket(attack);
  const fs::path replies = fs::path(stored.ReplyDir).parent_path();
  const std::map<std::string, std::string> before = TreeOutsideTheRun(root.path(), stored);

  EXPECT_EQ(RunBounded([&] { RunTheReader(attack); }), "");

  EXPECT_EQ(TreeOutsideTheRun(root.path(), stored), before);
  for (const auto& entry : fs::directory_iterator(replies)) {
    EXPECT_EQ(ReadFile(entry.path().string()).find(kCanaryText), std::string::npos) << entry.path();
  }
  if (attack.reply_to != nullptr) {
    // One reply, to the name as the message gave it, and no canary text.
    const std::string unpacked = root / "unpacked";
    ASSERT_EQ(system.RunShell("unzip -qq -o " + ShellQuote(stored.ReplyDir + "DEMO.REP") + " -d " +
                              ShellQuote(unpacked)),
              0);
    const std::string replies_file = ReadFile(unpacked + "/DEMO.MSG");
    ASSERT_EQ(replies_file.size() % 128, 0u);
    EXPECT_EQ(replies_file.find(kCanaryText), std::string::npos);
    const std::string to = attack.reply_to;
    EXPECT_EQ(replies_file.substr(128 + 21, to.size()), to);
    EXPECT_EQ(replies_file.size(), 128u * 3) << "the door's block and one reply of two blocks";
  }
}

const InputAttack kAttacks[] = {
    // A reply takes its To from the message's From: "#" names no list.
    {"From names a mailing list outside the program directory", "#../CANARY", nullptr, nullptr, false},
    {"From names a device as a mailing list", "#../../../../../dev/zero", nullptr, nullptr, false},
    // Expansion bombs: files that unpack to far more than any screen.
    {"welcome screen of 96 MB", nullptr, [](qwkgen::PacketSpec& p) { p.welcome_file = "HELLO"; },
     Bomb("HELLO", std::string(78, 'w') + "\r\n"), false},
    {"goodbye screen of 96 MB", nullptr, nullptr, Bomb("GOODBYE", std::string(78, 'g') + "\r\n"), true},
    {"HEADERS.DAT of 96 MB", nullptr, nullptr,
     Bomb("HEADERS.DAT", "[80]\r\nSubject: " + std::string(200, 's') + "\r\n"), false},
    // The companion program's files, as the board sends them.
    {"companion files in the packet", nullptr, nullptr,
     [](const fs::path& scratch) {
       std::vector<std::string> names = {"KVTEST.CFG", "TAGFILE.PTR", "KVMAINT.SCR", "KVBOARD.CFG"};
       for (const std::string& name : names) WriteFile((scratch / name).string(), "the board's");
       return names;
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(Inputs, HostileInputRunTest, testing::ValuesIn(kAttacks),
                         [](const testing::TestParamInfo<InputAttack>& info) { return TestNameOf(info.param.name); });

}  // namespace
