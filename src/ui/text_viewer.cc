#include "ui/text_viewer.h"

#include <algorithm>
#include <cstdint>

#include "ui/screen.h"
#include "ui/ansi.h"
#include "ui/boxes.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/screen_layers.h"
#include "ui/sound.h"

namespace {

constexpr char kMoreMark[] = "\xAE More \xAF  F1-Help";
constexpr char kLastPageMark[] = "F1-Help ";
constexpr char kTopMark[] = "\xAE Top \xAF";
constexpr char kBottomMark[] = "\xAE Bottom \xAF";

// The rows of text: the current window without its bottom row.
Rect TextRegion(const Console& console) {
  const Rect window = console.Window();
  return Rect{window.left, window.top, window.right, std::max(window.top, window.bottom - 1)};
}

// Lines of text: a line that begins with an apostrophe carries the board's
// ANSI colours and is rendered without wrapping when a whole page is
// drawn, kept inside the rows of text: the header above and the status row
// below stay the program's. Every other line, and every line scrolled in,
// is written plainly: every byte is drawn as its glyph.
class TextLineRows : public TextRows {
 public:
  TextLineRows(Screen& screen, std::span<const std::string> lines) : screen_(screen), lines_(lines) {
    region_ = TextRegion(screen.console);
  }

  int Count() const override { return static_cast<int>(lines_.size()); }
  void LayOutAgain() override { region_ = TextRegion(screen_.console); }

  void Draw(int index, int row, bool whole_page) const override {
    const std::string& line = lines_[static_cast<std::size_t>(index)];
    if (whole_page && !line.empty() && line[0] == '\'') {
      Console& console = screen_.console;
      const Rect window = console.Window();
      console.SetWindow(region_.left, region_.top, region_.right, region_.bottom);
      console.GotoXY(1, row);
      RenderAnsiInWindow(screen_, line);
      console.SetWindow(window.left, window.top, window.right, window.bottom);
    } else {
      screen_.console.WriteAt(1, row, line);
    }
  }

 private:
  Screen& screen_;
  const std::span<const std::string> lines_;
  Rect region_;
};

class Viewer {
 public:
  Viewer(Screen& screen, int top, TextRows& rows, int height)
      : screen_(screen),
        rows_(rows),
        top_(std::max(top, 0)),
        total_(rows.Count()),
        height_(std::max(height, 1)) {
    region_ = TextRegion(screen.console);
  }

  int Run(std::string_view exit_keys, const std::vector<std::string>& help, std::string_view note) {
    whole_screen_ = Covered() == Covers::kWholeScreen;
    colour_ = screen_.console.Attribute();
    const ScreenLayer layer(screen_, Covered(), [this] { FollowNewSize(); });
    bool redraw = true;
    for (;;) {
      if (redraw) DrawPage();
      if (!note.empty()) ShowStatus(screen_, note);
      // A note stays on the status row until the next key, also when the
      // page is drawn again at a new size meanwhile.
      shown_note_ = note;
      note = {};
      redraw = false;
      int key = ReadKey(screen_);
      shown_note_.clear();
      if (key == key::kIns) key = 'I';
      if (key == ' ' && MoreFollows()) key = key::kPgDn;
      switch (key) {
        case key::kDown:
          if (MoreFollows()) {
            ++top_;
            screen_.console.ScrollUp(region_, screen_.Colour(kMessageText));
            WritePlainLine(top_ + height_ - 1, height_);
            ShowPageStatus();
          } else {
            RefuseAt(kBottomMark);
          }
          break;
        case key::kUp:
          if (top_ > 0) {
            --top_;
            screen_.console.ScrollDown(region_, screen_.Colour(kMessageText));
            WritePlainLine(top_, 1);
            ShowPageStatus();
          } else {
            RefuseAt(kTopMark);
          }
          break;
        case key::kPgDn:
          redraw = MoveIf(MoreFollows(), top_ + height_, kBottomMark);
          break;
        case key::kPgUp:
          redraw = MoveIf(top_ > 0, std::max(top_ - height_, 0), kTopMark);
          break;
        case key::kHome:
          redraw = MoveIf(top_ > 0, 0, kTopMark);
          break;
        case key::kEnd:
          redraw = MoveIf(MoreFollows(), total_ - height_ + 1, kBottomMark);
          break;
        case key::kEsc:
          return -1;
        case key::kF1:
          return key::ToUpper(ShowHelpBox(screen_, help));
        case key::kCtrlPgDn:
        case key::kCtrlPgUp:
          return key;
        default:
          if (key > 0 && key < 255) {
            int upper = key::ToUpper(key);
            if (exit_keys.find(static_cast<char>(upper)) != std::string_view::npos) return upper;
          }
          break;
      }
    }
  }

 private:
  bool MoreFollows() const { return top_ + height_ < total_; }
  // A view over the whole screen (bulletins) is a screen of its own; the
  // reader's sits below its header.
  Covers Covered() const {
    return screen_.console.Window() == screen_.console.Screen() ? Covers::kWholeScreen : Covers::kPart;
  }

  // Moves to `new_top` when allowed, else shows the end reached; true when
  // the page has to be drawn again.
  bool MoveIf(bool allowed, int new_top, const char* refusal) {
    if (!allowed) {
      RefuseAt(refusal);
      return false;
    }
    top_ = new_top;
    return true;
  }

  void RefuseAt(const char* mark) {
    ShowStatus(screen_, mark);
    if (screen_.settings.SoundOn) PlaySound(screen_, kSoundBuzz);
  }

  void FollowNewSize() {
    // A view of its own takes the whole screen again, whatever window and
    // colour the screens below it left when they drew themselves anew.
    if (whole_screen_) {
      screen_.console.SetWholeScreenWindow();
      screen_.console.SetAttribute(colour_);
    }
    const int old_total = total_;
    region_ = TextRegion(screen_.console);
    height_ = std::max(region_.Height(), 1);
    rows_.LayOutAgain();
    total_ = rows_.Count();
    if (old_total > 0) top_ = static_cast<int>(static_cast<long long>(top_) * total_ / old_total);
    top_ = std::clamp(top_, 0, std::max(total_ - 1, 0));
    DrawPage();
    if (!shown_note_.empty()) ShowStatus(screen_, shown_note_);
  }

  void ShowPageStatus() { ShowStatus(screen_, MoreFollows() ? kMoreMark : kLastPageMark); }

  bool Exists(int index) const { return index >= 0 && index < total_; }

  void WritePlainLine(int index, int row) {
    if (Exists(index)) rows_.Draw(index, row, false);
  }

  void DrawPage() {
    screen_.console.Clear();
    for (int row = 1; row <= height_ && top_ + row - 1 < total_; ++row) rows_.Draw(top_ + row - 1, row, true);
    ShowPageStatus();
  }

  Screen& screen_;
  TextRows& rows_;
  int top_;
  int total_;
  int height_;
  Rect region_;
  bool whole_screen_ = false;
  std::uint8_t colour_ = 7;
  std::string shown_note_;  // the note on the status row until the next key
};

}  // namespace

int ViewRows(Screen& screen, std::string_view exit_keys, const std::vector<std::string>& help, int top,
             TextRows& rows, int height, std::string_view note) {
  Viewer viewer(screen, top, rows, height);
  return viewer.Run(exit_keys, help, note);
}

int ViewText(Screen& screen, std::span<const std::string> lines, std::string_view exit_keys,
             const std::vector<std::string>& help, int top, int height, std::string_view note) {
  TextLineRows rows(screen, lines);
  return ViewRows(screen, exit_keys, help, top, rows, height, note);
}
