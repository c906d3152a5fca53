// Whole runs, in-process at 80 x 25, on a packet with the long fields of
// today's boards: a 60-character subject from HEADERS.DAT, conference
// names of 47 characters that differ only at their end, a DOOR.ID naming
// its door, and a vote record that comes as a header without text. Every
// value is shown whole wherever it appears.
#include <gtest/gtest.h>

#include <string>

#include "qwkgen/packet_writer.h"
#include "testing/screen_asserts.h"
#include "testing/whole_run.h"
#include "ui/keys.h"

namespace {

const std::string kRecipes = "Fidonet [*] International Recipes Exchange Echo";
const std::string kChat = "Fidonet [*] International Recipes Exchange Chat";
const std::string kSubject = "Sixty characters of subject: more than the header's own 25!!";

class LongFieldsRunTest : public testing::Test, public WholeRun {
 protected:
  LongFieldsRunTest() {
    stored.SoundOn = 0;
    stored.ReadDirection = 3;
    stored.HeaderFormWhen = 0;
  }

  static qwkgen::PacketSpec Packet() {
    qwkgen::PacketSpec packet;
    qwkgen::Message long_subject;
    long_subject.from = "ALICE";
    long_subject.long_subject = kSubject;
    long_subject.lines = {"The first line of the text."};
    qwkgen::Message vote;
    vote.status = 'V';
    vote.from = "BOB";
    vote.subject = "Re: Sixty characters of s";
    vote.voting = "[vote:<2.recipes@BOARD>]\r\nUpVote = true\r\nSubject: Re: " + kSubject +
                  "\r\nSender: BOB\r\nConference: 1\r\n\r\n";
    qwkgen::Message chat;
    chat.subject = "Hello";
    chat.lines = {"Chat text."};
    packet.conferences = {{0, "Main", {}}, {1, kRecipes, {long_subject, vote}}, {2, kChat, {chat}}};
    packet.door_files = {{"DOOR.ID", "DOOR = Synchronet\r\nVERSION = 3.21a\r\nCONTROLNAME = BOARD\r\n"}};
    return packet;
  }

  const Console* ScreenWith(const std::string& text) const {
    for (std::size_t i = 0; i < terminal.texts_at_keys.size(); ++i) {
      if (terminal.texts_at_keys[i].find(text) != std::string::npos) return &terminal.screens_at_keys[i];
    }
    return nullptr;
  }
};

TEST_F(LongFieldsRunTest, LongNamesSubjectsDoorAndVotesAreShownWhole) {
  ASSERT_TRUE(WriteMailPacket(Packet(), "BOARD"));
  terminal.Key(key::kF10).Key(key::kEnter).Key(' ');  // start screen, packet list, count screen
  terminal.Type("R").Key(key::kEsc);                  // the reply form, left with Esc
  terminal.Type("+");                                 // the vote record
  terminal.Type("+");                                 // past the end: the conference list
  terminal.Key(key::kEsc).Type("E").Key(key::kEsc);
  ASSERT_EQ(WholeRun::Run({"-e"}), 0);
  EXPECT_EQ(terminal.PendingKeys(), 0u);

  // The count screen: the door DOOR.ID names, the last conference's whole
  // name in a window widened for it.
  const Console* counts = ScreenWith(" Message Count ");
  ASSERT_NE(counts, nullptr);
  EXPECT_EQ(TextAt(*counts, 6 + 4, 4 + 2, 27), "     Door: Synchronet 3.21a");
  EXPECT_EQ(TextAt(*counts, 6 + 21, 4 + 10, 48), kChat + " ");
  EXPECT_EQ(TextAt(*counts, 6 + 1, 4 + 12, 30), "Number of Messages:   1 -\xAF   3");

  // The reader: the subject on a row of its own, the conference's number
  // and whole name below it, running on; the text under the grown header.
  const Console* reader = ScreenWith("The first line of the text.");
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(TextAt(*reader, 1, 4, 66), "Subj: " + kSubject);
  const std::string conference = "(1) " + kRecipes;
  EXPECT_EQ(TextAt(*reader, 36, 5, 45), "  Conf: " + conference.substr(0, 37));
  EXPECT_EQ(TextAt(*reader, 44, 6, 17), conference.substr(38) + "    ");
  EXPECT_EQ(reader->RowText(7), std::string(80, '-'));
  EXPECT_EQ(TextAt(*reader, 1, 8, 27), "The first line of the text.");
  EXPECT_EQ(TextAt(*reader, 61, 1, 20), "Message 1    of 2   ");

  // The reply form's Conf: field: the number and the whole name.
  const Console* form = ScreenWith(" Message Information ");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(TextAt(*form, 18, 12, 46), "Conf: 1    " + kRecipes.substr(0, 33) + "  ");
  EXPECT_EQ(TextAt(*form, 29, 13, 14), kRecipes.substr(34) + " ");

  // The vote record: its summary instead of a blank text.
  const Console* vote = ScreenWith("Vote: up on");
  ASSERT_NE(vote, nullptr);
  EXPECT_EQ(TextAt(*vote, 1, 7, 80), "Vote: up on \"Re: " + kSubject + "\"  ");
  EXPECT_EQ(TextAt(*vote, 61, 1, 20), "Message 2    of 2   ");

  // The conference list: whole names that the grid would have cut to the
  // same ten characters, with their counts.
  const Console* list = ScreenWith(" Conferences ");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(TextAt(*list, 5, 6, 74), " \xFE     1 " + kRecipes + std::string(4, ' ') + "      2      0");
  EXPECT_EQ(TextAt(*list, 5, 7, 74), " \xFE     2 " + kChat + std::string(4, ' ') + "      1      1");
}

}  // namespace
