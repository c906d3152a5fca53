// Whole runs, in-process, on packets whose messages say who answers whom:
// in HEADERS.DAT, in "@MSGID:"/"@REPLY:" kludge lines, and with loops and
// missing parents. The reader walks each conversation parent before
// children, the message list draws the tree, and J goes to a parent and
// back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qwkgen/packet_writer.h"
#include "testing/reading_fixture.h"
#include "testing/screen_asserts.h"
#include "testing/whole_run.h"
#include "ui/keys.h"

namespace {

using Numbers = std::vector<std::string>;

// A message of conference 1 numbered `number`, dated day `day` of June
// 1994, with an identifier and the one it answers.
struct Link {
  int number;
  int day;
  std::string id;
  std::string parent;
};

enum class Way { kHeadersDat, kKludges };

qwkgen::PacketSpec LinkedPacket(const std::vector<Link>& links, Way way) {
  qwkgen::PacketSpec contents;
  contents.conferences = {{0, "Main", {}}, {1, "Talk", {}}};
  for (const Link& link : links) {
    qwkgen::Message message;
    message.number = link.number;
    message.date = "06-" + std::string(link.day < 10 ? "0" : "") + std::to_string(link.day) + "-94";
    message.subject = link.parent.empty() ? "Topic " + std::to_string(link.number) : "Re: Topic";
    message.lines = {"Text of " + std::to_string(link.number)};
    if (way == Way::kHeadersDat) {
      message.message_id = link.id;
      message.in_reply_to = link.parent;
    } else {
      std::vector<std::string> kludges = {"@MSGID: " + link.id};
      if (!link.parent.empty()) kludges.push_back("@REPLY: " + link.parent);
      message.lines.insert(message.lines.begin(), kludges.begin(), kludges.end());
    }
    contents.conferences[1].messages.push_back(message);
  }
  return contents;
}

class TreeRun : public WholeRun {
 public:
  // Reads conference 1 with `keys` after it opened; the numbers shown.
  Numbers Read(const qwkgen::PacketSpec& contents, const std::string& keys) {
    EXPECT_TRUE(WriteMailPacket(contents, "TREE"));
    stored.SoundOn = 0;
    stored.ReadDirection = 3;
    terminal.Key(key::kF10).Key(key::kEnter).Key(' ');
    for (char c : keys) c == '\x1B' ? terminal.Key(key::kEsc) : terminal.Type(std::string(1, c));
    terminal.Key(key::kEsc).Type("E").Key(key::kEsc);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(terminal.PendingKeys(), 0u);
    return ReaderNumbersShown(terminal.screens_at_keys);
  }

  // The list's subject column of the rows from the second on, as shown.
  std::vector<std::string> ListSubjects(int rows) {
    std::vector<std::string> subjects;
    for (std::size_t i = 0; i < terminal.texts_at_keys.size(); ++i) {
      if (terminal.texts_at_keys[i].find(" SUBJECT ") == std::string::npos) continue;
      for (int row = 2; row < 2 + rows; ++row) {
        // The subject column follows the sender's, SYSOP in every row.
        std::string text = terminal.screens_at_keys[i].RowText(row);
        text = text.substr(0, text.rfind('\xB3'));  // the window's right edge
        const std::size_t from = text.find("SYSOP");
        const std::size_t start = text.find_first_not_of(' ', from + 5);
        subjects.push_back(text.substr(start, text.find_last_not_of(' ') + 1 - start));
      }
      break;
    }
    return subjects;
  }
};

// 10 opens; 11 and 14 answer it, 13 answers 11; 12 stands alone, dated
// between them.
const std::vector<Link> kConversation = {
    {10, 1, "<10@b>", ""}, {11, 3, "<11@b>", "<10@b>"}, {12, 2, "<12@b>", ""},
    {13, 4, "<13@b>", "<11@b>"}, {14, 5, "<14@b>", "<10@b>"}};

TEST(ReplyTreeRunTest, ReadsConversationsParentBeforeChildrenWhateverWayTheLinksCome) {
  for (Way way : {Way::kHeadersDat, Way::kKludges}) {
    TreeRun run;
    EXPECT_EQ(run.Read(LinkedPacket(kConversation, way), "+++++"), (Numbers{"10", "11", "13", "14", "12"}));
  }
}

TEST(ReplyTreeRunTest, LoopsAndMissingParentsStillListEveryMessageOnce) {
  TreeRun run;
  // 20 and 21 answer each other (21 is the earlier: the loop is cut there);
  // 22 answers a message the packet does not hold and is the earliest.
  const std::vector<Link> links = {{20, 5, "<20@b>", "<21@b>"}, {21, 4, "<21@b>", "<20@b>"},
                                   {22, 1, "<22@b>", "<gone@b>"}, {23, 6, "<23@b>", "<23@b>"}};
  EXPECT_EQ(run.Read(LinkedPacket(links, Way::kKludges), "++++"), (Numbers{"22", "21", "20", "23"}));
}

TEST(ReplyTreeRunTest, TheListDrawsTheTreeAndJGoesToTheParentAndBack) {
  TreeRun run;
  run.system.SetEnv("LC_ALL", "C");  // no UTF-8: the branches in ASCII
  // To 13, J to its parent 11, J back to 13, then the list.
  const Numbers shown = run.Read(LinkedPacket(kConversation, Way::kHeadersDat), "++JJI\x1B" "Q");
  EXPECT_EQ(shown, (Numbers{"10", "11", "13", "11", "13"}));
  EXPECT_EQ(run.ListSubjects(5),
            (std::vector<std::string>{"Topic 10", "|- Re: Topic", "| `-", "`- Re: Topic", "Topic 12"}));
}

}  // namespace
