// Whole runs, in-process, on a generated packet with bulletins, a news file
// of several screens, NEWFILES.DAT and a user information block: every
// information screen reached from the conference list and from the main
// menu with the board's macros expanded, and F3 opening the hot keys
// window from the reader and from the menu and coming back to the same
// screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qwkgen/packet_writer.h"
#include "testing/screen_asserts.h"
#include "testing/whole_run.h"
#include "ui/keys.h"

namespace {

constexpr int kScanF3 = 61;

qwkgen::PacketSpec InformationPacket() {
  qwkgen::PacketSpec contents;
  contents.user = "JOHN DOE";
  qwkgen::Message message;
  message.to = "JOHN DOE";
  message.lines = {"A message."};
  contents.conferences = {{0, "Main Board", {message}}, {3, "Tech Talk", {message}}};
  contents.bulletins = {{0, 1, "Bulletin for @USER@ of @CITY@ and @NOSUCH@ as written.\r\n"},
                        {3, 1, "Tech bulletin\r\n"}};
  contents.new_files = "QWKTOOLS.ZIP  Fetched for @USER@ @NOSUCH@\r\n";
  contents.news_file = "NEWS";
  for (int i = 1; i <= 30; ++i) contents.news_text += "News " + std::to_string(i) + " to @USER@ in @CITY@\r\n";
  contents.user_info.assign(25, "");
  for (int i = 0; i < 25; ++i) contents.user_info[i] = "value" + std::to_string(i);
  contents.user_info[0] = "JOHN DOE";
  contents.user_info[2] = "Springfield";
  return contents;
}

class InfoScreensRunTest : public testing::Test {
 protected:
  InfoScreensRunTest() {
    run.stored.SoundOn = 0;
    run.stored.HotKeyTable[52] = "echo alt-m";
    if (!run.WriteMailPacket(InformationPacket())) {
      ADD_FAILURE() << "cannot write the packet";
    }
  }

  // Queues a key and remembers at which key wait it is read.
  int Key(int key_code) {
    run.terminal.Key(key_code);
    return queued_++;
  }
  int Scan(int scan) {
    run.terminal.Scan(scan);
    return queued_++;
  }
  void Keys(const std::string& letters) {
    for (char c : letters) Key(static_cast<unsigned char>(c));
  }
  const Console& ScreenAt(int wait) const { return run.terminal.screens_at_keys.at(wait); }
  std::string TextAtWait(int wait) const { return run.terminal.texts_at_keys.at(wait); }

  // The three texts every path has to show with the macros expanded.
  // bulletin_views are the viewer's waits; the directory decides which of
  // them shows conference 0's bulletin.
  void ExpectExpanded(const std::vector<int>& bulletin_views, int new_files, int news_page, int stats) const {
    const std::string bulletin = "Bulletin for JOHN DOE of Springfield and @NOSUCH@ as written.";
    int shown = 0;
    for (int wait : bulletin_views) shown += TextAt(ScreenAt(wait), 1, 1, 61) == bulletin ? 1 : 0;
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(TextAt(ScreenAt(new_files), 1, 1, 40), "QWKTOOLS.ZIP  Fetched for JOHN DOE @NOSU");
    EXPECT_EQ(TextAt(ScreenAt(news_page), 1, 1, 30), "News 1 to JOHN DOE in Springfi");
    EXPECT_EQ(TextAt(ScreenAt(news_page), 1, 24, 12), "-more (y/n)-");
    EXPECT_EQ(TextAt(ScreenAt(news_page + 1), 1, 1, 31), "News 24 to JOHN DOE in Springfi");
    EXPECT_EQ(TextAt(ScreenAt(stats), 1, 4, 47), "You are calling from              : Springfield");
    EXPECT_EQ(TextAt(ScreenAt(stats), 1, 9, 44), "You have called                   : value9 t");
  }

  WholeRun run;
  int queued_ = 0;
};

TEST_F(InfoScreensRunTest, EveryScreenFromTheConferenceListAndTheMainMenu) {
  Key(key::kF10);
  Key(key::kEnter);  // packet list
  Key(' ');          // message count screen
  const int reader = Scan(kScanF3);
  const int hot_keys_from_reader = Key(key::kEsc);
  const int reader_again = Key(key::kEsc);  // to the conference list

  // The conference list, the bar on conference 0.
  Keys("B");
  const int conference_bulletin_list = Key(key::kEnter);
  const int list_bulletin_view = Key(key::kEsc);  // viewer
  Key(key::kEsc);                                 // list
  Keys("F");
  const int list_new_files = Key(key::kEsc);
  Keys("N");
  const int list_news = Key('y');
  Key('y');
  Keys("U");
  const int list_stats = Key('x');
  const int list_before_f3 = Scan(kScanF3);
  Key(key::kEsc);
  const int list_after_f3 = Key(key::kEsc);  // to the main menu

  // The main menu.
  Keys("B");
  const int menu_bulletin_list = Key(key::kEnter);
  const int first_view = Key(key::kEsc);
  Key(key::kEnter);  // the bar moved on to the second name
  const int second_view = Key(key::kEsc);
  Key(key::kEsc);  // list
  Keys("F");
  const int menu_new_files = Key(key::kEsc);
  Keys("N");
  const int menu_news = Key('y');
  Key('y');
  Keys("U");
  const int menu_stats = Key('x');
  const int menu_before_f3 = Scan(kScanF3);
  const int menu_hot_keys = Key(key::kPgDn);
  for (int page = 1; page < 5; ++page) Key(key::kPgDn);
  const int alt_letters_page = Key(key::kEsc);  // Alt-K .. Alt-T
  const int menu_after_f3 = Key('E');
  Key(key::kEsc);  // packet list: end the run

  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(run.terminal.PendingKeys(), 0u);

  // From the reader, F3 opens the window over the message and gives the
  // same screen back.
  EXPECT_NE(TextAtWait(hot_keys_from_reader).find(" HOT KEYS "), std::string::npos);
  EXPECT_EQ(ScreenAt(reader).Cells(), ScreenAt(reader_again).Cells());

  // The conference list: conference 0's bulletins only.
  EXPECT_NE(TextAtWait(conference_bulletin_list).find("BLT-0.1"), std::string::npos);
  EXPECT_EQ(TextAtWait(conference_bulletin_list).find("BLT-3.1"), std::string::npos);
  ExpectExpanded({list_bulletin_view}, list_new_files, list_news, list_stats);
  EXPECT_EQ(ScreenAt(list_before_f3).Cells(), ScreenAt(list_after_f3).Cells());
  EXPECT_NE(TextAtWait(list_before_f3).find(" Conferences "), std::string::npos);

  // The main menu: every bulletin of the packet.
  EXPECT_NE(TextAtWait(menu_bulletin_list).find("BLT-0.1"), std::string::npos);
  EXPECT_NE(TextAtWait(menu_bulletin_list).find("BLT-3.1"), std::string::npos);
  ExpectExpanded({first_view, second_view}, menu_new_files, menu_news, menu_stats);
  EXPECT_EQ(TextAt(ScreenAt(menu_new_files), 1, 1, 12), "QWKTOOLS.ZIP");
  EXPECT_NE(TextAtWait(menu_hot_keys).find(" <Shift>"), std::string::npos);
  EXPECT_NE(TextAtWait(alt_letters_page).find("echo alt-m"), std::string::npos);
  EXPECT_EQ(ScreenAt(menu_before_f3).Cells(), ScreenAt(menu_after_f3).Cells());
  EXPECT_NE(TextAtWait(menu_after_f3).find("Use cursor keys, or B, E, F, M, N, S, or U"), std::string::npos);
}

// A packet without bulletins: the WARNING that says so stands over the
// main menu, and at a new size the menu is drawn again under the box.
TEST_F(InfoScreensRunTest, TheMainMenuIsDrawnAgainUnderAWarningAtANewSize) {
  qwkgen::PacketSpec contents = InformationPacket();
  contents.bulletins.clear();
  ASSERT_TRUE(run.WriteMailPacket(contents));
  Key(key::kF10);
  Key(key::kEnter);  // packet list
  Key(' ');          // message count screen
  Key(key::kEsc);    // the reader: to the conference list
  Key(key::kEsc);    // to the main menu
  Keys("B");
  run.terminal.Resize(120, 40);
  ++queued_;
  const int warning = Key('x');
  Key('E');
  Key(key::kEsc);  // packet list: end the run

  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(run.terminal.PendingKeys(), 0u);
  const Console& screen = ScreenAt(warning);
  ASSERT_EQ(screen.Width(), 120);
  ASSERT_EQ(screen.Height(), 40);
  const std::string text = TextAtWait(warning);
  EXPECT_NE(text.find("There are no bulletins."), std::string::npos) << text;
  EXPECT_NE(text.find("Exit & save replies"), std::string::npos) << text;
  EXPECT_NE(screen.RowText(40).find("Use cursor keys, or B, E, F, M, N, S, or U"), std::string::npos) << text;
  EXPECT_EQ(screen.RowText(25).find("Use cursor keys"), std::string::npos) << text;
}

}  // namespace
