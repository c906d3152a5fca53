// Saving marked messages: every marked message of every conference,
// Personal and Replies included, in order, into the file the user names;
// marks turned into the saved flag; and what a file that fails leaves.
#include "compose/save_marked.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "packet/indexes.h"
#include "testing/reading_fixture.h"
#include "testing/reply_file_fixture.h"
#include "ui/keys.h"

namespace fs = std::filesystem;

namespace {

qwkgen::Message Message(const std::string& to, const std::string& subject) {
  qwkgen::Message message;
  message.to = to;
  message.subject = subject;
  message.lines = {"Text of " + subject + "."};
  return message;
}

// Conferences 0, 2 and 7 ("Tech"); one message of conference 2 is to the
// user and so also in Personal; the reply file holds two replies.
class SaveMarkedTest : public testing::Test {
 protected:
  SaveMarkedTest() {
    qwkgen::PacketSpec contents;
    contents.bbs_id = "MYBBS";
    contents.user = "TEST USER";
    contents.conferences = {{0, "Main", {Message("ALL", "Zero A"), Message("ALL", "Zero B")}},
                            {2, "Second", {Message("ALL", "Two A"), Message("TEST USER", "Two Personal")}},
                            {7, "Tech", {Message("ALL", "Seven A")}}};
    work.OpenPacket(contents);
    testing_replies::FixtureReply reply;
    reply.subject = "My reply";
    testing_replies::FixtureReply other = reply;
    other.subject = "Other reply";
    WriteFile(work.Path("MYBBS.MSG"), testing_replies::ReplyFileBytes("MYBBS", {reply, other}));
    ReplyIndexBuild(program(), "MYBBS");
    program().config.SaveDir = work.Path("saved-@CONF@.txt");
    program().MessageConference = 7;
  }

  Program& program() { return work.program(); }
  std::string Flags(int slot) {
    return ReadFlagFile(work.Path(FlagFileName(program(), slot)),
                        static_cast<std::size_t>(program().ConferenceTable[slot].message_count));
  }
  void Mark(int slot, std::size_t index) {
    std::string flags = Flags(slot);
    flags[index] = static_cast<char>(flags[index] | kFlagMarked | kFlagRead);
    WriteFile(work.Path(FlagFileName(program(), slot)), flags);
    ++program().MarkedCount;
  }
  // The subjects saved in a file, in order.
  std::vector<std::string> SubjectsIn(const std::string& path) {
    std::vector<std::string> subjects;
    const std::string text = ReadFile(path);
    for (std::size_t at = text.find("Subj: "); at != std::string::npos; at = text.find("Subj: ", at + 1)) {
      std::string subject = text.substr(at + 6, 25);
      subject.erase(subject.find_last_not_of(' ') + 1);
      subjects.push_back(subject);
    }
    return subjects;
  }

  ReadingWorkDir work;
};

TEST_F(SaveMarkedTest, SavesEveryMarkInConferenceOrderThenPersonalThenRepliesAndTurnsMarksIntoSaved) {
  Mark(7, 0);
  Mark(0, 1);
  Mark(2, 1);
  Mark(kPersonalSlot, 0);
  Mark(kRepliesSlot, 1);
  work.terminal().Key(key::kEnter);

  SaveMarked(program(), "MYBBS");

  const std::string saved = work.Path("saved-Tech.txt");
  ASSERT_TRUE(fs::exists(saved)) << "the name offered holds the conference of the message in view";
  EXPECT_EQ(SubjectsIn(saved),
            (std::vector<std::string>{"Zero B", "Two Personal", "Seven A", "Two Personal", "Other reply"}));
  EXPECT_NE(ReadFile(saved).find("Text of Seven A.\r\n"), std::string::npos);
  EXPECT_EQ(Flags(0), std::string("\x00\x05", 2));
  EXPECT_EQ(Flags(2), std::string("\x00\x05", 2));
  EXPECT_EQ(Flags(7), std::string("\x05", 1));
  EXPECT_EQ(Flags(kPersonalSlot), std::string("\x05", 1));
  EXPECT_EQ(Flags(kRepliesSlot), std::string("\x00\x05", 2));
  EXPECT_EQ(program().MarkedCount, 0);
  EXPECT_TRUE(work.terminal().SawText(" Save Message "));

  // Saving again right away finds no mark and appends nothing.
  const std::string before = ReadFile(saved);
  program().MarkedCount = 3;
  work.terminal().Key(key::kEnter);
  SaveMarked(program(), "MYBBS");
  EXPECT_EQ(ReadFile(saved), before);
  EXPECT_EQ(program().MarkedCount, 0);
}

TEST_F(SaveMarkedTest, KeepsTheCaseOfTheTypedNameAndFillsATypedConferenceMacro) {
  Mark(0, 0);
  program().config.SaveDir = "";
  program().MessageConference = 0;
  work.terminal().Type("Mixed-@CONF@.Txt").Key(key::kF9).Key(key::kEnter);  // F9 does not end the dialog here

  SaveMarked(program(), "MYBBS");
  EXPECT_EQ(SubjectsIn(work.Path("Mixed-MAIN.Txt")), std::vector<std::string>{"Zero A"});
  EXPECT_EQ(work.terminal().PendingKeys(), 0u);
}

TEST_F(SaveMarkedTest, EscapeOrNoMarkWritesNoFile) {
  work.terminal().Key(key::kEnter);
  SaveMarked(program(), "MYBBS");
  EXPECT_FALSE(fs::exists(work.Path("saved-Tech.txt")));
  EXPECT_EQ(program().MarkedCount, 0);

  Mark(0, 0);
  work.terminal().Key(key::kEsc);
  SaveMarked(program(), "MYBBS");
  EXPECT_FALSE(fs::exists(work.Path("saved-Tech.txt")));
  EXPECT_EQ(Flags(0)[0] & kFlagMarked, kFlagMarked);
  EXPECT_EQ(program().MarkedCount, 1);
}

// A conference whose files are gone, or an output that cannot be written:
// the user is told which file, nothing already saved is lost, the marks
// not yet saved stay marked, and the run goes on.
TEST_F(SaveMarkedTest, AFileThatFailsIsNamedAndTheMarksNotSavedStay) {
  Mark(0, 0);
  Mark(7, 0);
  const std::string index = ReadFile(work.Path("007.NDX"));
  fs::remove(work.Path("007.NDX"));
  work.terminal().Key(key::kEnter).Key(key::kEnter);

  SaveMarked(program(), "MYBBS");
  EXPECT_TRUE(work.terminal().SawText("Error openning the file 007.NDX."));
  EXPECT_EQ(SubjectsIn(work.Path("saved-Tech.txt")), std::vector<std::string>{"Zero A"});
  EXPECT_EQ(Flags(0)[0], '\x05');
  EXPECT_EQ(Flags(7)[0] & kFlagMarked, kFlagMarked);
  EXPECT_EQ(program().MarkedCount, 2);

  // An output in a directory that does not exist.
  WriteFile(work.Path("007.NDX"), index);
  program().config.SaveDir = work.Path("no-such-dir/saved.txt");
  work.terminal().Key(key::kEnter).Key(key::kEnter);
  SaveMarked(program(), "MYBBS");
  EXPECT_TRUE(work.terminal().SawText("Unable to write to the file"));
  EXPECT_EQ(Flags(7)[0] & kFlagMarked, kFlagMarked);
}

TEST_F(SaveMarkedTest, WithoutTheMessageFileNothingIsSavedAndTheRunGoesOn) {
  Mark(0, 0);
  fs::remove(work.Path("MESSAGES.DAT"));
  work.terminal().Key(key::kEnter).Key(key::kEnter);
  SaveMarked(program(), "MYBBS");
  EXPECT_TRUE(work.terminal().SawText("Error openning the file MESSAGES.DAT."));
  EXPECT_FALSE(fs::exists(work.Path("saved-Tech.txt")));
  EXPECT_EQ(program().MarkedCount, 1);
}

}  // namespace
