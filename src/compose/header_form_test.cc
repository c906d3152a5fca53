#include "compose/header_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "packet/conference_table.h"
#include "packet/program.h"
#include "packet/qwk_header.h"
#include "packet/reply_file.h"
#include "testing/marked_background.h"
#include "testing/screen_asserts.h"
#include "testing/test_support.h"
#include "ui/keys.h"
#include "ui/sound.h"

namespace {

std::string Padded(std::string text, std::size_t width = 25) {
  text.resize(width, ' ');
  return text;
}

// A packet with conferences 0 to 27 (7 empty) open for the user.
void OpenBoard(Program& program) {
  program.config.SoundOn = 1;
  program.config.UserName = "TEST USER";
  program.BbsId = "DEMO";        // a packet is open
  program.ConferenceLimit = 30;  // conferences 0..27
  AllocateConferenceTable(program);
  for (int i = 0; i < 28; ++i) program.ConferenceTable[i].name = "Conf " + std::to_string(i);
  program.ConferenceTable[7].name = "-empty-";
}

class HeaderFormTest : public testing::Test {
 protected:
  HeaderFormTest() {
    OpenBoard(rig.program);
    header.fill(' ');
    SetHeaderField(header, qwk::kTo, qwk::kNameWidth, "ANN");
    SetHeaderField(header, qwk::kFrom, qwk::kNameWidth, "TEST USER");
    SetHeaderField(header, qwk::kSubject, qwk::kNameWidth, "Hello");
    SetReplyConference(header, 3);
  }
  int Form() { return HeaderForm(rig.program, header, copies); }
  std::vector<int> Alerts() {
    std::vector<int> alerts;
    for (int sound : rig.terminal.sounds) {
      if (sound != 4 && sound != 5) alerts.push_back(sound);
    }
    return alerts;
  }
  // Keys that move from To to the conference field and type a number.
  void TypeConference(const std::string& number) {
    rig.terminal.Key(key::kTab).Key(key::kTab);
    for (int i = 0; i < 4; ++i) rig.terminal.Key(key::kDel);
    rig.terminal.Type(number);
  }

  TestRig rig;
  MessageHeader header{};
  CarbonCopyList copies{};
};

TEST_F(HeaderFormTest, AcceptedFormCompletesTheHeader) {
  header[qwk::kStatus] = '+';
  rig.terminal.Key(key::kF9);
  ASSERT_EQ(Form(), 1);
  EXPECT_EQ(copies[0], "ANN");
  EXPECT_EQ(header[0], '*') << "a private message stays private";
  EXPECT_EQ(std::string(header.begin() + 1, header.begin() + 8), "3      ");
  EXPECT_EQ(header[qwk::kActive], 0xE1);
  EXPECT_EQ(rig.program.MessageConference, 3);
  EXPECT_TRUE(Alerts().empty());
}

// To and Subject take as many characters as the board does: 25 for a
// classic board, the rest refused with the buzz (never written over the
// last character); a board that takes long values gets them whole.
TEST_F(HeaderFormTest, SubjectAndToTakeWhatTheBoardTakesAndRefuseMore) {
  const std::string typed = "A subject typed well past the twenty-five";  // 41 characters
  for (const bool long_board : {false, true}) {
    SCOPED_TRACE(long_board);
    TestRig local;
    local.program.config.SoundOn = 1;
    local.program.BbsId = "DEMO";
    local.program.ConferenceLimit = 30;
    AllocateConferenceTable(local.program);
    local.program.ConferenceTable[3].name = "Conf 3";
    MessageHeader form_header = header;
    CarbonCopyList list{};
    ExtendedHeader long_values;
    local.terminal.Key(key::kTab);
    for (int i = 0; i < 5; ++i) local.terminal.Key(key::kDel);
    local.terminal.Type(typed).Key(key::kF9);
    ASSERT_EQ(HeaderForm(local.program, form_header, list, long_board ? &long_values : nullptr), 1);
    EXPECT_EQ(local.terminal.PendingKeys(), 0u);
    EXPECT_EQ(HeaderField(form_header.data(), qwk::kSubject, 25), typed.substr(0, 25));
    const auto refused = std::count(local.terminal.sounds.begin(), local.terminal.sounds.end(), kSoundBuzz);
    EXPECT_EQ(refused, long_board ? 0 : static_cast<long>(typed.size() - 25));
    if (long_board) {
      EXPECT_EQ(long_values.subject, typed);
    }
  }
}

TEST_F(HeaderFormTest, RefusalsKeepTheFormOpen) {
  // Two at signs: refused with sound 3 and back on To; one is fine.
  for (int i = 0; i < 3; ++i) rig.terminal.Key(key::kDel);
  rig.terminal.Type("A@B@C").Key(key::kF9);
  for (int i = 0; i < 5; ++i) rig.terminal.Key(key::kDel);
  rig.terminal.Type("A@B").Key(key::kTab);
  // No subject: refused with sound 3.
  for (int i = 0; i < 5; ++i) rig.terminal.Key(key::kDel);
  rig.terminal.Key(key::kF9);
  rig.terminal.Type("Subject").Key(key::kUp);  // back to To
  // Conferences -1, 2500 and 7 (not in the packet): the WARNING box each.
  for (const char* number : {"-1", "2500", "7"}) {
    TypeConference(number);
    rig.terminal.Key(key::kF9).Key(key::kEnter).Key(key::kUp).Key(key::kUp);
  }
  TypeConference("12");
  rig.terminal.Key(key::kF9);
  ASSERT_EQ(Form(), 1);
  EXPECT_EQ(Alerts(), (std::vector<int>{3, 3, 1, 1, 1}));
  EXPECT_EQ(std::string(header.begin() + qwk::kTo, header.begin() + qwk::kTo + 25), Padded("A@B"));
  EXPECT_EQ(std::string(header.begin() + qwk::kSubject, header.begin() + qwk::kSubject + 25), Padded("Subject"));
  EXPECT_EQ(header[qwk::kConference], 12);
  EXPECT_EQ(rig.terminal.PendingKeys(), 0u);
}

TEST_F(HeaderFormTest, EscCancels) {
  rig.terminal.Key(key::kEsc);
  EXPECT_EQ(Form(), 0);
}

TEST_F(HeaderFormTest, CarbonCopiesCountUpToTheFirstEmptyEntry) {
  rig.terminal.Key(key::kTab).Key(key::kTab).Key(key::kTab).Key(key::kTab).Type("Y").Key(key::kF9);
  rig.terminal.Key(key::kDown).Type("BOB").Key(key::kDown).Key(key::kDown).Type("DAVE").Key(key::kF9);
  EXPECT_EQ(Form(), 2);
  EXPECT_EQ(copies[0], "ANN");
  EXPECT_EQ(copies[1], "BOB");

  rig.terminal.Key(key::kTab).Key(key::kTab).Key(key::kTab).Key(key::kTab).Type("Y").Key(key::kF9);
  rig.terminal.Key(key::kEsc);
  EXPECT_EQ(Form(), 0) << "Esc in the copies window cancels the message";
}

TEST_F(HeaderFormTest, PickConferenceMovesAndWraps) {
  struct Case {
    int start;
    std::vector<int> keys;
    int chosen;
  };
  for (const Case& c : {Case{3, {key::kEsc}, 3}, Case{3, {key::kDown, key::kEnter}, 4},
                        Case{3, {key::kPgDn, key::kEnter}, 25},      // page 1 shows 22..27
                        Case{3, {key::kPgDn, key::kEnd, key::kEnter}, 22},  // row 21 wraps to 0
                        Case{0, {key::kUp, key::kEnter}, 21},
                        Case{23, {key::kPgUp, key::kHome, key::kEnter}, 0}}) {
    for (int key : c.keys) rig.terminal.Key(key);
    EXPECT_EQ(PickConference(rig.program, c.start), c.chosen) << c.start << " " << c.keys.size();
  }
}

// A packet with a few high-numbered conferences: the picker lists those,
// as the conference list does, not every number from 0.
TEST_F(HeaderFormTest, PickConferenceListsThePacketsConferences) {
  Program& program = rig.program;
  AllocateConferenceTable(program);
  for (int number : {3, 4000, 5000}) {
    program.ConferenceTable[number].name = "Conf " + std::to_string(number);
    program.ConferenceTable[number].listed = true;
  }
  program.ConferenceLimit = 5003;
  struct Case {
    int start;
    std::vector<int> keys;
    int chosen;
  };
  for (const Case& c : {Case{3, {key::kDown, key::kEnter}, 4000}, Case{4000, {key::kDown, key::kEnter}, 5000},
                        Case{3, {key::kPgDn, key::kUp, key::kEnter}, 5000},  // one page only, Up wraps
                        Case{4500, {key::kEnter}, 5000}, Case{7, {key::kEsc}, 7}}) {
    for (int key : c.keys) rig.terminal.Key(key);
    EXPECT_EQ(PickConference(program, c.start), c.chosen) << c.start << " " << c.keys.size();
  }
  rig.terminal.Key(key::kEsc);
  PickConference(program, 3);
  const Console& screen = rig.terminal.Screen();
  EXPECT_EQ(TextAt(screen, 4, 2, 11), "Conf 3     ");
  EXPECT_EQ(TextAt(screen, 4, 4, 11), "Conf 5000  ");
  EXPECT_EQ(TextAt(screen, 4, 5, 11), std::string(11, ' '));
}

TEST_F(HeaderFormTest, PickConferenceHighlightsTheNameUnderTheBar) {
  rig.terminal.Key(key::kEsc);
  EXPECT_EQ(PickConference(rig.program, 4), 4);
  // At the key wait the bar stood on row 4 of the page: screen row 6.
  const Console& screen = rig.terminal.Screen();
  EXPECT_EQ(TextAt(screen, 4, 6, 11), "Conf 4     ");
  EXPECT_TRUE(AllAttributes(screen, 4, 6, 11, 0x70));
  EXPECT_FALSE(AllAttributes(screen, 4, 5, 11, 0x70));
}

TEST_F(HeaderFormTest, FormLayout) {
  rig.terminal.Key(key::kEsc);
  Form();
  // The last screen presented is the one at the key wait: the form inside
  // its frame, whose inside starts at column 17, row 5.
  const Console& screen = rig.terminal.Screen();
  EXPECT_EQ(TextAt(screen, 18, 6, 31), "From: " + Padded("TEST USER"));
  EXPECT_EQ(TextAt(screen, 18, 8, 31), "  To: " + Padded("ANN"));
  EXPECT_EQ(TextAt(screen, 18, 12, 17), "Conf: 3    Conf 3");
  EXPECT_EQ(TextAt(screen, 18, 14, 32), "Private: N        Send Copies: N");
  EXPECT_EQ(TextAt(screen, 18, 21, 45), "<F7> - Tagline ON      <F8> - Pick Conference");
}

// A conference name longer than its place is shown whole: it runs on into
// the empty row below the Conf: line, and the picker widens to hold it.
TEST_F(HeaderFormTest, LongConferenceNamesAreShownWhole) {
  const std::string name = "Fidonet [*] International Recipes Exchange Echo";
  rig.program.ConferenceTable[3].full_name = name;
  rig.program.ConferenceTable[3].listed = true;
  rig.terminal.Key(key::kEsc);
  EXPECT_EQ(PickConference(rig.program, 3), 3);
  const Console& picker = rig.terminal.Screen();
  EXPECT_EQ(TextAt(picker, 4, 5, 47), name);
  EXPECT_EQ(TextAt(picker, 4, 4, 47), Padded("Conf 2", 47));
  EXPECT_EQ(TextAt(picker, 51, 5, 1), "\xB3");
  EXPECT_TRUE(AllAttributes(picker, 4, 5, 47, 0x70));

  rig.terminal.Key(key::kF9);
  ASSERT_EQ(Form(), 1);
  const Console& form = rig.terminal.Screen();
  // Broken after the last blank that fits.
  EXPECT_EQ(TextAt(form, 18, 12, 46), "Conf: 3    " + Padded(name.substr(0, 33), 35));
  EXPECT_EQ(TextAt(form, 29, 13, 35), Padded(name.substr(34), 35));
  EXPECT_EQ(TextAt(form, 64, 12, 1), "\xBA");
}

TEST_F(HeaderFormTest, ConferenceNamesBeyondTwoRowsEndWithDots) {
  rig.program.ConferenceTable[3].full_name = std::string(500, 'N');
  rig.program.ConferenceTable[3].listed = true;
  rig.terminal.Key(key::kF9);
  ASSERT_EQ(Form(), 1);
  const Console& form = rig.terminal.Screen();
  EXPECT_EQ(TextAt(form, 29, 12, 36), std::string(35, 'N') + "\xBA");
  EXPECT_EQ(TextAt(form, 29, 13, 36), std::string(32, 'N') + "...\xBA");
  EXPECT_EQ(TextAt(form, 18, 14, 10), "Private: N");
}

struct Size {
  int columns, rows;
};
constexpr Size kNewSizes[] = {{120, 40}, {200, 60}, {80, 24}};

std::string SizeName(Size size) { return std::to_string(size.columns) + "x" + std::to_string(size.rows); }

// One run of keys on a board of its own, over a marked message.
struct BoardRun {
  BoardRun() { OpenBoard(rig.program); }
  TestRig rig;
  MarkedBackground message{rig.program};
  CarbonCopyList listed{};
};

// The carbon-copy list at a new size, in the middle of typing a name: the
// window stands again with the names, the one being typed whole and still
// taking keys; on 24 rows the window is a row shorter and keeps its Esc
// and F9 line. F1 shows the list's keys.
TEST_F(HeaderFormTest, CarbonCopiesStandAgainAtANewSizeWithTheTypedNames) {
  const auto open_copies = [](ScriptedTerminal& terminal) {
    terminal.Key(key::kTab).Key(key::kTab).Key(key::kTab).Key(key::kTab).Type("Y").Key(key::kF9);
    terminal.Key(key::kDown).Type("BOB");
  };
  for (const Size size : kNewSizes) {
    SCOPED_TRACE(SizeName(size));
    const bool short_screen = size.rows < 25;
    {
      BoardRun run;
      open_copies(run.rig.terminal);
      run.rig.terminal.Resize(size.columns, size.rows);
      EXPECT_THROW(HeaderForm(run.rig.program, header, run.listed), ScriptExhausted);
      // The window's inside starts at column 49, row 2; the names at its
      // column 6.
      const Console& shown = run.rig.terminal.Screen();
      EXPECT_EQ(TextAt(shown, 50, 2, 29), " 1) " + Padded("ANN"));
      EXPECT_EQ(TextAt(shown, 50, 3, 29), " 2) " + Padded("BOB"));
      const int keys_row = short_screen ? 22 : 23;
      EXPECT_EQ(TextAt(shown, 49, keys_row, 29), " <Esc>-Cancel     <F9>-Accept");
      EXPECT_EQ(TextAt(shown, 49, 22, 30) == "                  <F5>-Address", !short_screen);
      EXPECT_EQ(TextAt(shown, 48, short_screen ? 23 : 24, 1), "\xC0") << "the frame's bottom";
      EXPECT_EQ(ShowsBackgroundRow(shown, size.rows - 1), size.columns > 80) << "the list covers the last column at 80";
    }
    {
      BoardRun run;
      open_copies(run.rig.terminal);
      run.rig.terminal.Resize(size.columns, size.rows).Type("BY").Key(key::kF1);
      EXPECT_THROW(HeaderForm(run.rig.program, header, run.listed), ScriptExhausted);
      EXPECT_NE(run.rig.terminal.ScreenText().find(CarbonCopiesHelp()[0]), std::string::npos);
    }
    BoardRun run;
    open_copies(run.rig.terminal);
    run.rig.terminal.Resize(size.columns, size.rows).Type("BY").Key(key::kF9);
    MessageHeader written = header;
    EXPECT_EQ(HeaderForm(run.rig.program, written, run.listed), 2);
    EXPECT_EQ(run.listed[1], "BOBBY");
  }
}

// The conference picker at a new size: the page is as tall as the screen
// allows (every conference on one page from 40 rows, 21 a page on 24) and
// the bar stays on the conference it was on, still moving from there.
TEST_F(HeaderFormTest, PickConferenceFollowsANewSizeAndKeepsItsBar) {
  for (const Size size : kNewSizes) {
    SCOPED_TRACE(SizeName(size));
    {
      BoardRun run;
      run.rig.terminal.Resize(size.columns, size.rows);
      EXPECT_THROW(PickConference(run.rig.program, 25), ScriptExhausted);
      const Console& shown = run.rig.terminal.Screen();
      EXPECT_EQ(TextAt(shown, 3, size.rows - 1, 1), "\xC0") << "the frame's bottom on the last row but one";
      int bar_row = 0;
      for (int row = 2; row < size.rows - 1; ++row) {
        if (TextAt(shown, 4, row, 11) == "Conf 25    ") bar_row = row;
      }
      ASSERT_NE(bar_row, 0) << run.rig.terminal.ScreenText();
      EXPECT_TRUE(AllAttributes(shown, 4, bar_row, 11, 0x70));
      EXPECT_FALSE(AllAttributes(shown, 4, bar_row - 1, 11, 0x70));
      // From 40 rows one page holds them all, beginning with the first.
      EXPECT_EQ(TextAt(shown, 4, 2, 11) == "Conf 0     ", size.rows >= 40);
      EXPECT_EQ(TextAt(shown, size.columns, size.rows / 2, 1), "|") << "the message beside the list, drawn anew";
    }
    for (const auto& [moves, chosen] : {std::pair{std::vector<int>{}, 25}, std::pair{std::vector<int>{key::kUp}, 24}}) {
      BoardRun run;
      run.rig.terminal.Resize(size.columns, size.rows);
      for (int key : moves) run.rig.terminal.Key(key);
      run.rig.terminal.Key(key::kEnter);
      EXPECT_EQ(PickConference(run.rig.program, 25), chosen);
    }
    BoardRun run;
    run.rig.terminal.Key(key::kF1).Resize(size.columns, size.rows);
    EXPECT_THROW(PickConference(run.rig.program, 25), ScriptExhausted);
    EXPECT_NE(run.rig.terminal.ScreenText().find(ConferencePickerHelp()[0]), std::string::npos);
  }
}

}  // namespace
