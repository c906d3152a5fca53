// The information screens (user statistics, hot keys, message count, the
// bulletin list, a bulletin, the new files, the news) on a scripted
// terminal that changes its size while the screen waits: each one is drawn
// again whole at every size, F1 shows its keys, and a click goes on where
// any key does.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "packet/conference_table.h"
#include "packet/control_file.h"
#include "packet/indexes.h"
#include "qwkgen/packet_writer.h"
#include "screens/bulletins.h"
#include "screens/hot_keys_screen.h"
#include "screens/message_count.h"
#include "screens/user_stats.h"
#include "testing/recording_terminal.h"
#include "testing/screen_asserts.h"
#include "testing/test_support.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/screen_layers.h"

namespace {

// A cell no screen draws: what is left of it after a screen was drawn is
// a stale picture.
constexpr Cell kStaleCell{U'\u2592', 0x4E};
constexpr int kAnyRow = 1000;  // the text may stand on any one row
constexpr char kUnderHotKeys[] = "The screen under the hot keys";

struct Sized {
  int columns;
  int rows;
};
constexpr Sized kSizes[] = {{120, 40}, {80, 24}, {200, 60}};

// A text a screen shows: on `row`, counted from the bottom when 0 or
// less (0 is the last row), and on no other row.
struct Expected {
  std::string text;
  int row;
};

class ScreensResizeTest;

struct ScreenCase {
  const char* name;
  std::function<void(ScreensResizeTest&)> prepare;
  std::function<void(Program&)> show;
  std::vector<int> reach;             // keys that bring up the screen's wait
  std::vector<int> leave;             // keys that leave it from there
  std::vector<int> leave_after_help;  // the same after the help box closed with Esc
  std::vector<Expected> expected;
  const char* help_title;
  int clicks_to_leave;  // a "press any key" screen; 0 for the others
};

qwkgen::Message ToAll() {
  qwkgen::Message message;
  message.to = "ALL";
  message.lines = {"text"};
  return message;
}

std::string Numbered(const std::string& prefix, int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += prefix + " " + std::to_string(i) + "\r\n";
  return text;
}

// The hot keys open over a screen of any kind; this one draws itself again
// at a new size.
void ShowHotKeysOverAScreen(Program& program) {
  auto draw = [&program] {
    program.console.SetWholeScreenWindow();
    program.console.SetAttribute(0x1F);
    program.console.Clear();
    program.console.WriteAt(1, program.screen_info.height, kUnderHotKeys);
  };
  draw();
  const ScreenLayer layer(program, Covers::kWholeScreen, draw);
  ShowHotKeys(program);
}

class ScreensResizeTest : public testing::Test {
 protected:
  ScreensResizeTest() { Start(); }

  // A fresh program in a fresh work directory, the screen full of stale
  // cells.
  void Start() {
    program.reset();
    terminal.reset();
    work.reset();
    work.emplace();
    std::filesystem::current_path(work->path());
    terminal.emplace();
    program.emplace(system, *terminal);
    program->config.SoundOn = 0;
    program->ScreenBuffer.assign(80 * 50, Cell{' ', 0x1F});
    program->UserInfoTable[0] = "JOHN DOE";
    AllocateConferenceTable(*program);
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) program->console.SetCell(column, row, kStaleCell);
    }
  }

 public:
  void Write(const std::string& name, const std::string& bytes) { WriteFile(*work / name, bytes); }
  void WritePacket() {
    qwkgen::PacketSpec contents;
    contents.user = "JOHN DOE";
    contents.conferences = {{0, "Main", {ToAll(), ToAll()}}, {5, "Five", {ToAll()}}};
    qwkgen::WriteUnpacked(contents, work->path().string());
  }

 protected:
  void Queue(const std::vector<int>& keys) {
    for (int k : keys) terminal->Key(k);
  }

  // Runs the case's screen to its end; false when it waited for a key the
  // script did not hold.
  testing::AssertionResult Run(const ScreenCase& test) {
    try {
      test.show(*program);
    } catch (const ScriptExhausted& exhausted) {
      return testing::AssertionFailure() << exhausted.what();
    }
    if (terminal->PendingKeys() != 0) return testing::AssertionFailure() << "keys were left over";
    return testing::AssertionSuccess();
  }

  static testing::AssertionResult ShowsExpected(const Console& screen, const Expected& expected) {
    const int height = screen.Height();
    const int row = expected.row == kAnyRow ? kAnyRow : expected.row <= 0 ? height + expected.row : expected.row;
    std::vector<int> found;
    for (int r = 1; r <= height; ++r) {
      if (screen.RowText(r).find(expected.text) != std::string::npos) found.push_back(r);
    }
    if (found.size() == 1 && (row == kAnyRow || found[0] == row)) return testing::AssertionSuccess();
    testing::AssertionResult failure = testing::AssertionFailure();
    failure << "\"" << expected.text << "\" wanted on row " << row << ", found on " << found.size() << " rows:";
    for (int r : found) failure << " " << r;
    return failure;
  }

  static testing::AssertionResult NothingStale(const Console& screen) {
    for (int row = 1; row <= screen.Height(); ++row) {
      for (int column = 1; column <= screen.Width(); ++column) {
        if (screen.GetCell(column, row) == kStaleCell) {
          return testing::AssertionFailure() << "a stale cell at " << column << "," << row;
        }
      }
    }
    return testing::AssertionSuccess();
  }

  CurrentDirGuard guard;
  std::optional<TempDir> work;
  System system;
  std::optional<RecordingTerminal> terminal;
  std::optional<Program> program;
};

std::vector<ScreenCase> Cases() {
  return {
      {"user statistics",
       [](ScreensResizeTest&) {},
       [](Program& program) { ShowUserStatistics(program); },
       {},
       {'x'},
       {'x'},
       {{"Press any key to continue", 0}, {"Statistics for JOHN DOE, first name", 2}},
       "User Statistics Help",
       1},
      {"hot keys",
       [](ScreensResizeTest&) {},
       ShowHotKeysOverAScreen,
       {},
       {key::kEsc},
       {key::kEsc},
       {{" HOT KEYS ", kAnyRow}, {"<PgDn> - Next Page", kAnyRow}, {kUnderHotKeys, 0}},
       "Hot Keys Help",
       0},
      {"message count",
       [](ScreensResizeTest& test) { test.WritePacket(); },
       [](Program& program) {
         ReadControlFile(program);
         ScanIndexes(program);
         ASSERT_TRUE(ShowMessageCounts(program).ok());
       },
       {},
       {' '},
       {' '},
       {{" Message Count ", 4}, {"Press <ANY> key", 20}, {"Five", 14}},
       "Message Count Help",
       1},
      {"bulletin list",
       [](ScreensResizeTest& test) {
         test.Write("BLT-0.1", "First bulletin\r\n");
         test.Write("BLT-0.2", "Second bulletin\r\n");
       },
       [](Program& program) { ShowBulletins(program, -1); },
       {},
       {key::kEsc},
       {key::kEsc},
       {{"Use cursor keys to move highlight bar", 0}, {"\x11 Bulletins \x10", 11}},
       "Bulletins Help",
       0},
      {"a bulletin",
       [](ScreensResizeTest& test) { test.Write("BLT-0.1", Numbered("Bulletin line", 100)); },
       [](Program& program) { ShowBulletins(program, 0); },
       {key::kEnter},
       {key::kEsc, key::kEsc},
       {key::kEsc},  // the help ends the view: back on the list
       {{"Bulletin line 1 ", 1}, {"\xAE More \xAF  F1-Help", 0}},
       "Bulletins Help",
       0},
      {"new files",
       [](ScreensResizeTest& test) { test.Write("NEWFILES.DAT", Numbered("New file", 100)); },
       [](Program& program) { ShowNewFiles(program); },
       {},
       {key::kEsc},
       {},
       {{"New file 1 ", 1}, {"\xAE More \xAF  F1-Help", 0}},
       "New Files Help",
       0},
      {"news",
       [](ScreensResizeTest& test) { test.Write("NEWS", Numbered("News line", 30)); },
       [](Program& program) {
         program.NewsFile = "NEWS";
         ShowNews(program);
       },
       {},
       {'n'},
       {'n'},
       // The page shown keeps its lines: 23 of them and the pause.
       {{"News line 1 ", 1}, {"News line 23 ", 23}, {"-more (y/n)-", 24}},
       "News Help",
       2},
  };
}

TEST_F(ScreensResizeTest, EveryScreenIsDrawnWholeAtEachNewSize) {
  for (const ScreenCase& test : Cases()) {
    SCOPED_TRACE(test.name);
    Start();
    test.prepare(*this);
    Queue(test.reach);
    for (const Sized& size : kSizes) terminal->Resize(size.columns, size.rows);
    Queue(test.leave);
    ASSERT_TRUE(Run(test));
    // One wait at 80 x 25, then one at each size.
    const std::size_t first = test.reach.size();
    ASSERT_GE(terminal->screens_at_keys.size(), first + 1 + std::size(kSizes));
    for (std::size_t i = 0; i <= std::size(kSizes); ++i) {
      const Console& screen = terminal->screens_at_keys[first + i];
      SCOPED_TRACE(std::to_string(screen.Width()) + "x" + std::to_string(screen.Height()));
      if (i > 0) {
        EXPECT_EQ(screen.Width(), kSizes[i - 1].columns);
        EXPECT_EQ(screen.Height(), kSizes[i - 1].rows);
      }
      for (const Expected& expected : test.expected) EXPECT_TRUE(ShowsExpected(screen, expected));
      // At 80 x 25 the message count stands over what was there before.
      if (i > 0) {
        EXPECT_TRUE(NothingStale(screen));
      }
    }
  }
}

TEST_F(ScreensResizeTest, F1ShowsTheScreensKeysAndTheScreenGoesOn) {
  for (const ScreenCase& test : Cases()) {
    SCOPED_TRACE(test.name);
    Start();
    test.prepare(*this);
    Queue(test.reach);
    Queue({key::kF1, key::kEsc});
    Queue(test.leave_after_help);
    ASSERT_TRUE(Run(test));
    const std::size_t help = test.reach.size() + 1;
    ASSERT_GT(terminal->texts_at_keys.size(), help);
    EXPECT_NE(terminal->texts_at_keys[help].find(test.help_title), std::string::npos)
        << terminal->texts_at_keys[help];
    EXPECT_NE(terminal->texts_at_keys[help].find("<Esc> to exit this help screen"), std::string::npos);
    EXPECT_EQ(program->windows.Count(), 0);
  }
}

TEST_F(ScreensResizeTest, AClickGoesOnWhereAnyKeyDoes) {
  for (const ScreenCase& test : Cases()) {
    if (test.clicks_to_leave == 0) continue;
    SCOPED_TRACE(test.name);
    Start();
    test.prepare(*this);
    Queue(test.reach);
    for (int i = 0; i < test.clicks_to_leave; ++i) terminal->Click(40, 12);
    EXPECT_TRUE(Run(test));
    EXPECT_EQ(program->windows.Count(), 0);
  }
}

TEST_F(ScreensResizeTest, TheBulletinListKeepsItsBarThroughAStormOfSizes) {
  Write("BLT-0.1", "First bulletin\r\n");
  Write("BLT-0.2", "Second bulletin\r\n");
  Write("BLT-0.3", "Third bulletin\r\n");
  terminal->Key(key::kDown);
  for (int i = 0; i < 400; ++i) terminal->Resize(80 + i % 121, 24 + i % 37);
  terminal->Resize(100, 30).Key(key::kDown).Key(key::kEsc);
  ShowBulletins(*program, 0);
  EXPECT_EQ(terminal->PendingKeys(), 0u);
  // The wait before the second Down, at the last size: the bar on the
  // second name and the list drawn for 100 x 30.
  const Console& screen = terminal->screens_at_keys[terminal->screens_at_keys.size() - 2];
  ASSERT_EQ(screen.Width(), 100);
  ASSERT_EQ(screen.Height(), 30);
  EXPECT_EQ(AttributesAt(screen, 1, 13, 1)[0], 0x70);
  EXPECT_EQ(AttributesAt(screen, 1, 12, 1)[0], 0x1F);
  EXPECT_NE(screen.RowText(30).find("Use cursor keys to move highlight bar"), std::string::npos);
  EXPECT_TRUE(NothingStale(screen));
  // The last Down moved on from there: the bar on the third name.
  EXPECT_EQ(AttributesAt(terminal->screens_at_keys.back(), 1, 14, 1)[0], 0x70);
}

TEST_F(ScreensResizeTest, TheHotKeysWindowKeepsItsPageAtANewSize) {
  program->config.HotKeyTable[31] = "echo alt-2";
  terminal->Key(key::kPgDn).Key(key::kPgDn).Key(key::kPgDn).Resize(120, 40).Key(key::kEsc);
  ShowHotKeysOverAScreen(*program);
  // The Alt-digits page, in the window in the middle of 120 x 40: its
  // inside starts at column 24, row 13.
  const Console& screen = terminal->screens_at_keys.back();
  ASSERT_EQ(screen.Width(), 120);
  EXPECT_EQ(TextAt(screen, 24, 13, 6), " <Alt>");
  EXPECT_EQ(TextAt(screen, 24, 16, 4), "   2");
  EXPECT_EQ(TextAt(screen, 29, 16, 10), "echo alt-2");
}

TEST_F(ScreensResizeTest, TheHotKeysWindowStandsInTheMiddleOfALargerScreen) {
  const std::pair<Sized, Sized> cases[] = {
      // terminal size, the window's top-left corner
      {{80, 25}, {3, 5}},
      {{80, 24}, {3, 5}},
      {{120, 40}, {23, 12}},
      {{200, 60}, {63, 22}},
  };
  for (const auto& [size, corner] : cases) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    Start();
    terminal->Resize(size.columns, size.rows).Key('x').Key(key::kEsc);
    ASSERT_EQ(ReadKey(*program), 'x');
    ShowHotKeys(*program);
    const Console& screen = terminal->screens_at_keys.back();
    EXPECT_EQ(TextAt(screen, corner.columns, corner.rows, 1), "\xDA");
    EXPECT_EQ(TextAt(screen, corner.columns + 76, corner.rows + 16, 1), "\xD9");
  }
}

}  // namespace
