#include "ui/screen_layers.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/screen_asserts.h"
#include "testing/test_support.h"
#include "ui/boxes.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/text_viewer.h"
#include "ui/window.h"

namespace {

TEST(ScreenForTest, TakesTheTerminalsSizeWithinBounds) {
  struct Case {
    int columns, rows;
    int expected_columns, expected_rows;
  };
  const Case cases[] = {
      {80, 24, 80, 24}, {120, 40, 120, 40}, {200, 60, 200, 60}, {0, 0, 80, 24},
      {79, 23, 80, 24}, {-5, -5, 80, 24},   {10000, 10000, 512, 256},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScreenFor(c.columns, c.rows), (Rect{1, 1, c.expected_columns, c.expected_rows}))
        << c.columns << "x" << c.rows;
  }
}

class ScreenLayersTest : public ::testing::Test {
 protected:
  ScreenLayersTest() {
    program().config.SoundOn = 0;
    program().BoardName = "Test Board";
  }
  Program& program() { return rig.program; }
  const Console& shown() { return rig.terminal.Screen(); }
  // A screen that fills every row with its row number and a mark in the
  // last column, so a test sees it was drawn at the new size.
  void DrawRows() {
    Console& console = program().console;
    for (int row = 1; row < console.Height(); ++row) {
      console.WriteAt(1, row, "row " + std::to_string(row));
      console.WriteAt(console.Width(), row, "|");
    }
  }
  TestRig rig;
};

TEST_F(ScreenLayersTest, EveryLayerDrawsAgainAtTheNewSizeAndTheKeyStillArrives) {
  DrawRows();
  ShowStatus(program(), "Some note");
  int redraws = 0;
  const ScreenLayer layer(program(), Covers::kWholeScreen, [&] {
    ++redraws;
    DrawRows();
  });
  rig.terminal.Resize(120, 40).Type("x");
  EXPECT_EQ(ReadKey(program()), 'x');
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(shown().Width(), 120);
  EXPECT_EQ(shown().Height(), 40);
  EXPECT_EQ(program().screen_info.width, 120);
  EXPECT_EQ(program().screen_info.height, 40);
  EXPECT_EQ(TextAt(shown(), 1, 39, 6), "row 39");
  EXPECT_EQ(TextAt(shown(), 120, 39, 1), "|");
  // The status line moved to the new bottom row with its text and the
  // board's name at the right end.
  EXPECT_EQ(TextAt(shown(), 1, 40, 10), " Some note");
  EXPECT_EQ(TextAt(shown(), 109, 40, 10), "Test Board");
}

TEST_F(ScreenLayersTest, AStormOfSizesEndsAtTheLastOneAndTheSameSizeDrawsNothing) {
  int redraws = 0;
  const ScreenLayer layer(program(), Covers::kWholeScreen, [&] { ++redraws; });
  for (int i = 0; i < 300; ++i) rig.terminal.Resize(80 + i % 50, 24 + i % 30);
  rig.terminal.Resize(0, 0).Resize(10000, 10000).Resize(10000, 10000).Type("x");
  EXPECT_EQ(ReadKey(program()), 'x');
  EXPECT_EQ(program().console.Width(), 512);
  EXPECT_EQ(program().console.Height(), 256);
  // Every size of the storm, 0 x 0 taken as 80 x 24 and the first
  // 10000 x 10000 as 512 x 256; the second changed nothing.
  EXPECT_EQ(redraws, 302);
}

TEST_F(ScreenLayersTest, AQuestionKeepsItsPlaceInTheMiddleOverTheScreenDrawnAnew) {
  DrawRows();
  const ScreenLayer layer(program(), Covers::kWholeScreen, [&] { DrawRows(); });
  rig.terminal.Resize(200, 60).Type("y");
  EXPECT_EQ(AskQuestion(program(), Question::kExitOnCtrlC), 1);
  EXPECT_EQ(program().windows.Count(), 0);
  // After the box closed, what it covered is the screen drawn at the new
  // size.
  EXPECT_EQ(TextAt(program().console, 1, 12, 6), "row 12");
  EXPECT_EQ(TextAt(program().console, 200, 14, 1), "|");
}

TEST_F(ScreenLayersTest, ABoxIsDrawnAgainInTheMiddleOfTheNewSize) {
  DrawRows();
  const ScreenLayer layer(program(), Covers::kWholeScreen, [&] { DrawRows(); });
  const std::string question = QuestionText(Question::kExitOnCtrlC);
  rig.terminal.Resize(200, 60);
  EXPECT_THROW(AskQuestion(program(), Question::kExitOnCtrlC), ScriptExhausted);
  const int left = (200 - static_cast<int>(question.size())) / 2;
  EXPECT_EQ(TextAt(shown(), left, 12, 1), "\xC9");
  EXPECT_NE(TextAt(shown(), left + 1, 14, static_cast<int>(question.size())).find("Do you wish to exit?"),
            std::string::npos);
  // Beside the box and on its shadow the screen below was drawn anew.
  EXPECT_EQ(TextAt(shown(), 1, 13, 6), "row 13");
  EXPECT_EQ(shown().GetCellColour(left - 2, 14), 7);  // the shadow
  EXPECT_EQ(program().windows.Count(), 1);
}

TEST_F(ScreenLayersTest, WindowsOfAScreenWithoutLayerKeepTheirPicture) {
  DrawRows();
  ASSERT_EQ(OpenWindow(program(), 10, 5, 40, 10, 0, " Old ", 7, 7, 7), 0);
  int redraws = 0;
  const ScreenLayer layer(program(), Covers::kWholeScreen, [&] { ++redraws; });  // owns no window
  rig.terminal.Resize(100, 30).Type("x");
  EXPECT_EQ(ReadKey(program()), 'x');
  EXPECT_EQ(redraws, 0);
  EXPECT_EQ(TextAt(program().console, 1, 2, 5), "row 2");
  EXPECT_NE(TextAt(program().console, 10, 5, 31).find(" Old "), std::string::npos);
  EXPECT_EQ(CloseWindow(program()), 0);
}

// A list with its window below a view of the whole screen (a bulletin read
// from the conference list): at a new size the list draws itself first and
// leaves its own window current, and the view still takes the whole screen.
TEST_F(ScreenLayersTest, AViewOfTheWholeScreenTakesItAgainOverAWindowBelow) {
  auto open_list = [&] {
    DrawRows();
    OpenWindow(program(), 10, 5, 40, 10, 0, " Below ", 0x1E, 0x1E, 0x1E);
  };
  open_list();
  const ScreenLayer below(program(), Covers::kWholeScreen, open_list, 1);
  std::vector<std::string> lines;
  for (int i = 1; i <= 100; ++i) lines.push_back("line " + std::to_string(i));
  program().console.SetWholeScreenWindow();
  program().console.SetAttribute(0x0A);
  rig.terminal.Resize(120, 40).Key(key::kEsc);
  EXPECT_EQ(ViewText(program(), lines, "", {}, 0, 24), -1);
  EXPECT_EQ(TextAt(shown(), 1, 1, 7), "line 1 ");
  EXPECT_EQ(TextAt(shown(), 1, 39, 8), "line 39 ");
  EXPECT_TRUE(AllAttributes(shown(), 1, 1, 120, 0x0A));
  EXPECT_EQ(rig.terminal.ScreenText().find(" Below "), std::string::npos) << rig.terminal.ScreenText();
  EXPECT_NE(shown().RowText(40).find("More"), std::string::npos);
}

// Rows that wrap at the window's width, as a message's text does.
class WrappedRows : public TextRows {
 public:
  WrappedRows(Program& program, int words) : program_(program), words_(words) { LayOutAgain(); }
  int Count() const override { return static_cast<int>(rows_.size()); }
  void Draw(int index, int row, bool) const override { program_.console.WriteAt(1, row, rows_[index]); }
  void LayOutAgain() override {
    const int width = program_.console.Window().Width();
    rows_.assign(1, "");
    for (int word = 0; word < words_; ++word) {
      const std::string text = "w" + std::to_string(word);
      if (static_cast<int>(rows_.back().size() + text.size()) >= width) rows_.emplace_back();
      rows_.back() += text + " ";
    }
  }

 private:
  Program& program_;
  int words_;
  std::vector<std::string> rows_;
};

TEST_F(ScreenLayersTest, TheViewerWrapsAgainAndKeepsThePlace) {
  Console& console = program().console;
  WrappedRows rows(program(), 2000);
  const int total_at_80 = rows.Count();
  // Two pages down (top row 48 of the rows at 80 columns), then a wider
  // and taller terminal.
  rig.terminal.Key(key::kPgDn).Key(key::kPgDn).Resize(160, 40).Key(key::kEsc);
  EXPECT_EQ(ViewRows(program(), "", {}, 0, rows, console.Height() - 1), -1);
  EXPECT_LT(rows.Count(), total_at_80);
  // The first row shown starts near the same share of the words, and the
  // page fills the 39 rows above the status line.
  const int share_of_words = 2000 * 48 / total_at_80;
  const std::string first = TextAt(shown(), 1, 1, 6);
  const int first_word = std::stoi(first.substr(1));
  EXPECT_GT(first_word, share_of_words - 150) << first;
  EXPECT_LT(first_word, share_of_words + 150) << first;
  EXPECT_NE(TextAt(shown(), 1, 39, 2), "  ") << rig.terminal.ScreenText();
  EXPECT_NE(TextAt(shown(), 1, 40, 79).find("More"), std::string::npos);
}

}  // namespace
