// Whole runs, in-process, that end badly after a reply was saved, each
// followed by a normal start: the run is killed (SIGHUP, SIGTERM, SIGKILL,
// in a child process) at every step from the saved reply to the reply
// packet renamed into place, or the folders turn read-only or full while
// the packet is left. The next start must find every saved reply, either
// in the reply packet or offered back, and the reply packet it builds then
// holds each reply exactly once.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/fault_injection.h"
#include "qwkgen/packet_writer.h"
#include "testing/recording_terminal.h"
#include "testing/reply_file_fixture.h"
#include "testing/test_support.h"
#include "testing/whole_run.h"
#include "ui/keys.h"

namespace fs = std::filesystem;

namespace {

using testing_replies::FixtureReply;
using testing_replies::ReplyFileBytes;
using testing_replies::WalkReplyFile;

// A run that ends badly may leave notes and the offer of kept replies for
// the next start: this terminal acknowledges every WARNING and answers Y
// to the offer; the other keys come from the script.
class AnsweringTerminal : public RecordingTerminal {
 public:
  std::optional<PcKey> ReadKey() override {
    const std::string screen = ScreenText();
    if (screen.find("Bring them back?") != std::string::npos) return Answer(PcKey{'Y', 0x15}, offers);
    if (screen.find(" WARNING ") != std::string::npos) return Answer(PcKey{key::kEnter, 0x1C}, warnings);
    return RecordingTerminal::ReadKey();
  }
  int offers = 0;
  int warnings = 0;

 private:
  std::optional<PcKey> Answer(PcKey key, int& count) {
    screens_at_keys.push_back(Screen());
    texts_at_keys.push_back(ScreenText());
    ++count;
    return key;
  }
};

// The subjects of the active replies of a reply file, in order.
std::vector<std::string> ActiveSubjects(const std::string& reply_file) {
  std::vector<std::string> subjects;
  for (const testing_replies::WalkedReply& reply : WalkReplyFile(reply_file)) {
    if (static_cast<std::uint8_t>(reply.header[122]) != 0xE1) continue;
    std::string subject = reply.header.substr(71, 25);
    while (!subject.empty() && subject.back() == ' ') subject.pop_back();
    subjects.push_back(subject);
  }
  return subjects;
}

class ReplySurvivalTest : public testing::Test, public WholeRun {
 protected:
  ReplySurvivalTest() {
    system.FixClock(TestDayNoon());
    stored.SoundOn = 0;
    stored.HeaderFormWhen = 0;
    stored.TaglineOn = 0;
    stored.UnpackReplies = 1;
    stored.EditorCommand = WriteShellScript(root / "editor.sh", EditorAppending("My answer."));
  }

  // The mail packet, and a reply packet of an earlier call holding one
  // reply.
  void LayOut() {
    ASSERT_TRUE(WriteMailPacket(MainBoardPacket({LunchMessage()})));
    TempDir scratch;
    FixtureReply earlier;
    earlier.subject = "Earlier";
    WriteFile(scratch / "DEMO.MSG", ReplyFileBytes("DEMO", {earlier}));
    ASSERT_TRUE(qwkgen::PackFiles(scratch.path().string(), {"DEMO.MSG"}, stored.ReplyDir + "DEMO.REP",
                                  qwkgen::ArchiveMethod::kZip));
  }

  // Opens the packet, answers the message (the reply is saved) and
  // leaves the packet and the run.
  static void ReplyAndLeave(RecordingTerminal& terminal) {
    terminal.Key(key::kF10).Key(key::kEnter).Key(' ');  // start, packet list, message count screen
    terminal.Type("R").Key(key::kF9);                   // the reply: the form, then the editor
    terminal.Type("Q").Key(key::kEsc).Type("E");         // leave the reader and the packet
    terminal.Key(key::kEsc);                            // packet list: end of the run
  }

  // The next start, as the user makes it: open the packet, leave it.
  void NextStartFindsEveryReply(const std::string& context) {
    fs::current_path(root.path() / "start");  // a run that keeps the work directory ends in it
    AnsweringTerminal terminal;
    terminal.Key(key::kF10).Key(key::kEnter).Key(' ');
    terminal.Type("Q").Key(key::kEsc).Type("E").Key(key::kEsc);
    EXPECT_EQ(RunWith(terminal, {}), 0) << context;
    EXPECT_EQ(terminal.PendingKeys(), 0u) << context;
    const std::string replies = Unpacked(stored.ReplyDir + "DEMO.REP", "DEMO.MSG");
    EXPECT_EQ(ActiveSubjects(replies), (std::vector<std::string>{"Earlier", "Lunch"})) << context;
    for (const std::string& dir : {stored.ReplyDir, root.dir() + "start/"}) {
      for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find(".MSG.UNSENT"), std::string::npos) << context << ": left over " << name;
        EXPECT_NE(name, "DEMO.$$$") << context;
      }
    }
  }

  void Reset() {
    fs::current_path(root.path() / "start");
    fs::remove_all(root.path() / "start" / "WORK");
    for (const std::string& dir : {stored.PacketDir, stored.ReplyDir}) {
      fs::remove_all(dir);
      fs::create_directories(dir);
    }
    for (const auto& entry : fs::directory_iterator(root.path() / "start")) {
      if (entry.is_regular_file()) fs::remove(entry.path());
    }
    LayOut();
  }
};

// Runs `run` in a child process whose step hook sends it `signal_number`
// at `step`; returns the child's wait status. A child that outlives the
// time limit is killed and the test fails: a hang is a fault too.
int RunKilledAt(ReplyStep step, int signal_number, const std::function<int()>& run) {
  const pid_t child = fork();
  if (child == 0) {
    signal(signal_number, SIG_DFL);
    ScopedStepHook hook([&](ReplyStep reached) {
      if (reached == step) raise(signal_number);
    });
    int code = 100;
    try {
      code = run();
    } catch (...) {
    }
    _exit(code);
  }
  int status = 0;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > limit) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ADD_FAILURE() << "the run did not end within the time limit";
      return status;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return status;
}

const char* StepName(ReplyStep step) {
  switch (step) {
    case ReplyStep::kReplySaved:
      return "reply saved";
    case ReplyStep::kRepliesSqueezed:
      return "replies squeezed";
    case ReplyStep::kArchiverStarting:
      return "archiver starting";
    case ReplyStep::kPacketBuilt:
      return "packet built";
    case ReplyStep::kBackupWritten:
      return "backup written";
    case ReplyStep::kReplyPacketRenamed:
      return "reply packet renamed";
  }
  return "?";
}

TEST_F(ReplySurvivalTest, AKillAtAnyStepOfKeepingAReplyLosesNoReply) {
  for (int signal_number : {SIGHUP, SIGTERM, SIGKILL}) {
    for (ReplyStep step : kReplySteps) {
      const std::string context = std::string(strsignal(signal_number)) + " at " + StepName(step);
      SCOPED_TRACE(context);
      Reset();
      const int status = RunKilledAt(step, signal_number, [this] {
        RecordingTerminal terminal;
        ReplyAndLeave(terminal);
        return RunWith(terminal, {});
      });
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << "status " << status;
      NextStartFindsEveryReply(context);
    }
  }
}

// The terminal hangs up right after the reply is saved: the run ends in
// order, keeping the work directory, and the next start finds the reply.
TEST_F(ReplySurvivalTest, AHangUpAfterASavedReplyLosesNoReply) {
  Reset();
  RecordingTerminal terminal;
  terminal.Key(key::kF10).Key(key::kEnter).Key(' ');
  terminal.Type("R").Key(key::kF9).HangUp();
  EXPECT_EQ(RunWith(terminal, {}), 7);
  NextStartFindsEveryReply("hang-up");
}

// The folders turn read-only or full once the reply is saved: leaving the
// packet cannot build the reply packet, the user is told where the
// replies are, and the next start finds them.
TEST_F(ReplySurvivalTest, ReadOnlyOrFullFoldersWhenLeavingLoseNoReply) {
  struct Fault {
    std::string dir;
    FileOperation operation;
    int error;
  };
  struct Case {
    const char* name;
    std::vector<Fault> faults;
  };
  const std::string work = WorkDir();
  const std::vector<Case> cases = {
      {"reply folder read-only",
       {{stored.ReplyDir, FileOperation::kOpen, EROFS}, {stored.ReplyDir, FileOperation::kRename, EROFS}}},
      {"work and reply folders read-only",
       {{stored.ReplyDir, FileOperation::kOpen, EROFS},
        {stored.ReplyDir, FileOperation::kRename, EROFS},
        {work, FileOperation::kOpen, EROFS},
        {work, FileOperation::kRename, EROFS}}},
      {"reply folder full", {{stored.ReplyDir, FileOperation::kWrite, ENOSPC}}},
      {"every folder full", {{root.dir(), FileOperation::kWrite, ENOSPC}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    std::vector<std::unique_ptr<ScopedFileFault>> set;
    {
      ScopedStepHook hook([&](ReplyStep reached) {
        if (reached != ReplyStep::kReplySaved) return;
        for (const Fault& fault : c.faults) {
          set.push_back(std::make_unique<ScopedFileFault>(FileFault{fault.dir, fault.operation, fault.error, 0}));
        }
      });
      AnsweringTerminal terminal;
      ReplyAndLeave(terminal);
      EXPECT_EQ(RunWith(terminal, {}), 7);
      EXPECT_TRUE(terminal.SawText("Your replies are kept in"));
      while (!set.empty()) set.pop_back();
    }
    NextStartFindsEveryReply(c.name);
  }
}

}  // namespace
