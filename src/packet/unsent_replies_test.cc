#include "packet/unsent_replies.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "packet/conference_table.h"
#include "packet/extended_headers.h"
#include "packet/program.h"
#include "packet/reply_headers.h"
#include "platform/fault_injection.h"
#include "testing/recording_terminal.h"
#include "testing/reply_file_fixture.h"
#include "testing/test_support.h"
#include "ui/keys.h"

namespace fs = std::filesystem;

namespace {

using testing_replies::FixtureReply;
using testing_replies::ReplyFileBytes;

FixtureReply Reply(const std::string& subject, bool killed = false) {
  FixtureReply reply;
  reply.subject = subject;
  reply.lines = {"Text of " + subject + "."};
  reply.killed = killed;
  return reply;
}

// A start directory with the work directory (current) and a reply folder.
class UnsentRepliesTest : public testing::Test {
 protected:
  UnsentRepliesTest() {
    fs::create_directories(root.path() / "start" / "WORK");
    fs::create_directories(root.path() / "replies");
    fs::current_path(root.path() / "start" / "WORK");
    program.StartDir = (root.path() / "start").string();
    program.WorkDir = program.StartDir + "/WORK";
    program.config.ReplyDir = ReplyDir();
    AllocateConferenceTable(program);
  }

  std::string ReplyDir() const { return root.dir() + "replies/"; }
  std::string Work(const std::string& name) const { return program.WorkDir + "/" + name; }
  std::string Kept(const std::string& name) const { return ReplyDir() + name; }

  TempDir root;
  CurrentDirGuard keep_directory;
  System system;
  RecordingTerminal terminal;
  Program program{system, terminal};
};

// A reply file found in the work directory goes beside the reply packets
// when it holds a reply not stored in a packet, under a name that never
// replaces other replies; the user is told where.
TEST_F(UnsentRepliesTest, AReplyFileWithUnsentRepliesIsKeptUnderAFreeName) {
  const std::string two = ReplyFileBytes("DEMO", {Reply("One"), Reply("Two")});
  const std::string other = ReplyFileBytes("DEMO", {Reply("Older")});
  struct Case {
    const char* name;
    std::string in_work;
    std::vector<std::pair<std::string, std::string>> kept_before;
    std::string kept_as;  // "" when nothing is kept
  };
  const std::vector<Case> cases = {
      {"first copy", two, {}, "DEMO.MSG.UNSENT"},
      {"other replies kept before", two, {{"DEMO.MSG.UNSENT", other}}, "DEMO.MSG.UNSENT.2"},
      {"the same replies kept before", two, {{"DEMO.MSG.UNSENT", two}}, "DEMO.MSG.UNSENT"},
      {"two copies before", two, {{"DEMO.MSG.UNSENT", other}, {"DEMO.MSG.UNSENT.2", other + "x"}},
       "DEMO.MSG.UNSENT.3"},
      {"only killed replies", ReplyFileBytes("DEMO", {Reply("Gone", true)}), {}, ""},
      {"block 0 only", ReplyFileBytes("DEMO", {}), {}, ""},
      {"a torn first reply only", two.substr(0, 200), {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(ReplyDir())) fs::remove(entry.path());
    for (const auto& [name, bytes] : c.kept_before) WriteFile(Kept(name), bytes);
    WriteFile(Work("DEMO.MSG"), c.in_work);
    terminal.texts_at_keys.clear();
    if (!c.kept_as.empty()) terminal.Key(key::kEnter);  // the note
    EXPECT_TRUE(KeepUnsentReplies(program));
    EXPECT_EQ(terminal.PendingKeys(), 0u);
    if (c.kept_as.empty()) {
      EXPECT_EQ(ReadFile(Work("DEMO.MSG")), c.in_work) << "left for the erasing";
      EXPECT_TRUE(terminal.texts_at_keys.empty()) << "nothing to tell";
      continue;
    }
    EXPECT_EQ(ReadFile(Kept(c.kept_as)), c.in_work);
    EXPECT_FALSE(fs::exists(Work("DEMO.MSG")));
    for (const auto& [name, bytes] : c.kept_before) EXPECT_EQ(ReadFile(Kept(name)), bytes) << name;
    EXPECT_TRUE(terminal.SawText("never sent are kept in"));
  }
}

// The marker says what is already in a packet: a reply file as it was
// stored is left to the erasing, however often the replies are looked
// for before it (the start of a run, then the opening of a packet); once a
// reply is saved it is kept.
TEST_F(UnsentRepliesTest, ARepliesFileNotedAsStoredIsNotKeptUntilItChanges) {
  const std::string stored = ReplyFileBytes("DEMO", {Reply("In the packet")});
  WriteFile(Work("DEMO.MSG"), stored);
  WriteFile(Work("GONE.PKD"), "a marker whose reply file is gone\n");
  NoteAllRepliesStored();
  for (int look = 0; look < 2; ++look) {
    EXPECT_TRUE(KeepUnsentReplies(program));
    EXPECT_EQ(ReadFile(Work("DEMO.MSG")), stored);
    EXPECT_FALSE(fs::exists(Kept("DEMO.MSG.UNSENT"))) << "look " << look;
  }
  EXPECT_FALSE(fs::exists(Work("GONE.PKD")));

  NoteRepliesStored("DEMO.MSG");
  const std::string more = ReplyFileBytes("DEMO", {Reply("In the packet"), Reply("Saved since")});
  WriteFile(Work("DEMO.MSG"), more);
  terminal.Key(key::kEnter);
  EXPECT_TRUE(KeepUnsentReplies(program));
  EXPECT_EQ(ReadFile(Kept("DEMO.MSG.UNSENT")), more);
}

// The editor's file of a message being written when the run ended holds
// the user's text: it goes beside the reply packets under the board's name
// before anything is erased; an empty one is left to the erasing.
TEST_F(UnsentRepliesTest, TheTextOfAMessageBeingWrittenIsKept) {
  program.config.MessageFileName = "MSGTMP";
  WriteFile(Work("DEMO.MSG"), "");
  WriteFile(Work("MSGTMP"), " \r\n");
  EXPECT_TRUE(KeepUnsentReplies(program));
  EXPECT_FALSE(fs::exists(Kept("DEMO.TXT.UNSAVED")));

  WriteFile(Work("MSGTMP"), "Typed before the end\n");
  terminal.Key(key::kEnter);
  EXPECT_TRUE(KeepUnsentReplies(program));
  EXPECT_EQ(ReadFile(Kept("DEMO.TXT.UNSAVED")), "Typed before the end\n");
  EXPECT_FALSE(fs::exists(Work("MSGTMP")));
  EXPECT_TRUE(terminal.SawText("The text of a message being written"));
}

// A reply packet a killed build left under its temporary name is kept as
// an unsent packet, never deleted; an empty one goes.
TEST_F(UnsentRepliesTest, AStalePacketOfAKilledBuildIsKept) {
  WriteFile(Kept("DEMO.$$$"), "PK\x03\x04 a finished packet");
  WriteFile(Kept("EMPTY.$$$"), "");
  terminal.Key(key::kEnter);
  EXPECT_TRUE(KeepUnsentReplies(program));
  EXPECT_EQ(ReadFile(Kept("DEMO.REP.UNSENT")), "PK\x03\x04 a finished packet");
  EXPECT_FALSE(fs::exists(Kept("DEMO.$$$")));
  EXPECT_FALSE(fs::exists(Kept("EMPTY.$$$")));
  EXPECT_FALSE(fs::exists(Kept("EMPTY.REP.UNSENT")));
  EXPECT_TRUE(terminal.SawText("DEMO.REP.UNSENT"));
}

// Neither the reply folder nor the start directory takes the copy: the
// reply file stays where it is and the caller must not erase.
TEST_F(UnsentRepliesTest, RepliesThatCannotBeKeptElsewhereStopTheErasing) {
  const std::string replies = ReplyFileBytes("DEMO", {Reply("Only copy")});
  WriteFile(Work("DEMO.MSG"), replies);
  ScopedFileFault reply_dir(FileFault{ReplyDir(), FileOperation::kOpen, EROFS, 0});
  ScopedFileFault start_dir(FileFault{program.StartDir, FileOperation::kOpen, ENOSPC, 0});
  terminal.Key(key::kEnter);
  EXPECT_FALSE(KeepUnsentReplies(program));
  EXPECT_EQ(ReadFile(Work("DEMO.MSG")), replies);
  EXPECT_TRUE(terminal.SawText("could not be kept elsewhere"));
}

// Opening the board again offers the kept replies back: on Y the replies
// the reply file lacks are appended (each once, killed ones never) and
// the kept files go; on N everything stays; kept files with nothing new
// go without a question.
TEST_F(UnsentRepliesTest, KeptRepliesAreOfferedBackOnceEach) {
  const std::string current = ReplyFileBytes("DEMO", {Reply("From the packet")});
  struct Case {
    const char* name;
    std::vector<std::string> kept;
    const char* answer;  // nullptr: no question
    std::string after;
  };
  const std::vector<Case> cases = {
      {"brought back",
       {ReplyFileBytes("DEMO", {Reply("From the packet"), Reply("Unsent"), Reply("Killed", true)}),
        ReplyFileBytes("DEMO", {Reply("Unsent"), Reply("Later")})},
       "Y",
       ReplyFileBytes("DEMO", {Reply("From the packet"), Reply("Unsent"), Reply("Later")})},
      {"left for later", {ReplyFileBytes("DEMO", {Reply("Unsent")})}, "N", current},
      {"nothing new", {ReplyFileBytes("DEMO", {Reply("From the packet", true)})}, nullptr, current},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    terminal.texts_at_keys.clear();
    WriteFile(Work("DEMO.MSG"), current);
    std::vector<std::string> paths = {Kept("DEMO.MSG.UNSENT"), program.StartDir + "/DEMO.MSG.UNSENT.2"};
    for (std::size_t i = 0; i < c.kept.size(); ++i) WriteFile(paths[i], c.kept[i]);
    if (c.answer != nullptr) terminal.Type(c.answer);
    OfferUnsentReplies(program, "DEMO");
    EXPECT_EQ(terminal.SawText("Bring them back?"), c.answer != nullptr);
    EXPECT_EQ(ReadFile(Work("DEMO.MSG")), c.after);
    const bool stay = c.answer != nullptr && std::string(c.answer) == "N";
    for (std::size_t i = 0; i < c.kept.size(); ++i) EXPECT_EQ(fs::exists(paths[i]), stay) << paths[i];
    for (const std::string& path : paths) fs::remove(path);
  }
}

// The long values noted for kept replies (whole To and Subject, the
// message answered) go with them and come back keyed by where the replies
// land in the reply file.
TEST_F(UnsentRepliesTest, NotedLongValuesTravelWithTheKeptReplies) {
  ExtendedHeader first;
  first.subject = "Unsent and a good deal longer than its field";
  first.in_reply_to = "<1234@board.example>";
  ExtendedHeader second;
  second.to = "Somebody with a name longer than the field";
  const std::string unsent = ReplyFileBytes("DEMO", {Reply("Unsent"), Reply("Later")});
  const std::string current = ReplyFileBytes("DEMO", {Reply("From the packet")});
  const std::uint32_t first_at = 128;
  const auto second_at = static_cast<std::uint32_t>(ReplyFileBytes("DEMO", {Reply("Unsent")}).size());
  WriteFile(Work("DEMO.MSG"), unsent);
  WriteFile(Work("DEMO.HDR"), HeadersDatText({{first_at, first}, {second_at, second}}));

  terminal.Key(key::kEnter);  // the note
  ASSERT_TRUE(KeepUnsentReplies(program));
  EXPECT_EQ(ReadFile(Kept("DEMO.MSG.UNSENT.HDR")), ReadFile(Work("DEMO.HDR")));

  fs::remove(Work("DEMO.HDR"));
  WriteFile(Work("DEMO.MSG"), current);
  terminal.Type("Y");
  OfferUnsentReplies(program, "DEMO");
  const std::map<std::uint32_t, ExtendedHeader> noted = NotedReplyHeaders("DEMO");
  const auto moved = static_cast<std::uint32_t>(current.size() - first_at);
  ASSERT_EQ(noted.size(), 2u);
  ASSERT_TRUE(noted.count(first_at + moved) && noted.count(second_at + moved));
  EXPECT_EQ(noted.at(first_at + moved).subject, first.subject);
  EXPECT_EQ(noted.at(first_at + moved).in_reply_to, first.in_reply_to);
  EXPECT_EQ(noted.at(second_at + moved).to, second.to);
  EXPECT_FALSE(fs::exists(Kept("DEMO.MSG.UNSENT")));
  EXPECT_FALSE(fs::exists(Kept("DEMO.MSG.UNSENT.HDR")));
}

}  // namespace
