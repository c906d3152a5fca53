#include "ui/ansi.h"

#include <algorithm>
#include <cstdio>

#include "ui/screen.h"
#include "ui/colour_parameters.h"

namespace {

constexpr char kEscape = 0x1B;
constexpr std::size_t kMaxParameterText = 32;
constexpr std::size_t kMaxQueue = 15;
constexpr int kLastColumn = 80;
// The renderer scrolls the PC's 80 x 25 screen, not the current window.
constexpr int kScrollWidth = 80;
constexpr int kScrollHeight = 25;

// The decimal value of the collected parameter text, kept to 16 bits; an
// empty text counts as 1.
int ParameterValue(const std::string& text) {
  if (text.empty()) return 1;
  std::size_t at = 0;
  bool negative = false;
  if (text[0] == '-' || text[0] == '+') {
    negative = text[0] == '-';
    ++at;
  }
  std::uint16_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = static_cast<std::uint16_t>(value * 10 + (text[at] - '0'));
  }
  if (negative) value = static_cast<std::uint16_t>(0u - value);
  return static_cast<std::int16_t>(value);
}

// One call of the renderer: the cursor and attribute it works with, over
// the escape state that outlives the call.
class AnsiWriter {
 public:
  AnsiWriter(Screen& screen, bool wrap, bool scroll_screen)
      : console_(screen.console),
        state_(screen.ansi),
        wrap_(wrap),
        scroll_screen_(scroll_screen),
        column_(console_.WhereX()),
        row_(console_.WhereY()),
        attribute_(console_.Attribute()) {
    ResumeWhereTheLastCallEnded();
  }

  void Write(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c == kEscape) state_.in_escape = true;
      KeepRowOnScreen();
      if (!state_.in_escape) {
        WritePlain(c);
      } else if (c == '2' && i + 1 < text.size() && text[i + 1] == 'J') {
        ++i;
        ClearScreen();
      } else {
        Command(c);
      }
    }
    console_.SetAttribute(attribute_);
    PlaceCursor();
  }

 private:
  // The console's cursor cannot stand below the window or past its edge,
  // so a call that ended there left a note; it holds while the cursor is
  // still where that call put it.
  void ResumeWhereTheLastCallEnded() {
    const std::optional<AnsiResume>& resume = state_.resume;
    if (!resume) return;
    const bool cursor_unmoved = console_.Window() == resume->window && console_.WhereX() == resume->cursor_x &&
                                console_.WhereY() == resume->cursor_y;
    if (cursor_unmoved) {
      column_ = resume->column;
      row_ = resume->row;
    }
    state_.resume.reset();
  }

  void PlaceCursor() {
    const Rect window = console_.Window();
    const int x = std::clamp(column_, 1, window.Width());
    const int y = std::clamp(row_, 1, window.Height());
    console_.GotoXY(x, y);
    if (x != column_ || y != row_) state_.resume = AnsiResume{window, x, y, column_, row_};
  }

  // A row below the window scrolls the whole screen up until it is back on
  // the window's bottom row. After a screenful of scrolls every further one
  // changes nothing, so no more are made. Text kept inside its window never
  // scrolls: what would fall below the window is not drawn.
  void KeepRowOnScreen() {
    const int bottom = console_.Window().Height();
    if (row_ <= bottom || !scroll_screen_) return;
    const Rect screen{1, 1, std::min(kScrollWidth, console_.Width()), std::min(kScrollHeight, console_.Height())};
    for (int scrolls = 0; row_ > bottom; --row_) {
      if (scrolls++ < screen.Height()) console_.ScrollUp(screen, attribute_);
    }
    console_.GotoXY(column_, row_);
  }

  void NextRow() {
    column_ = 1;
    ++row_;
  }

  void WritePlain(char c) {
    if (c == '\n') {
      if (wrap_) NextRow();
      return;
    }
    PutCell(static_cast<std::uint8_t>(c));
    ++column_;
    if (wrap_ && column_ > kLastColumn) NextRow();
  }

  // Carriage return, bell and backspace only move the PC's cursor, which
  // the next character puts back; they never leave a glyph behind.
  void PutCell(std::uint8_t c) {
    if (c == '\r' || c == '\a' || c == '\b') return;
    SetCellAt(column_, row_, c);
  }

  // A cell at a window position in the current attribute; positions
  // outside the window are left alone.
  void SetCellAt(int column, int row, std::uint8_t c) {
    const Rect window = console_.Window();
    if (column < 1 || row < 1 || column > window.Width() || row > window.Height()) return;
    console_.SetCell(window.left + column - 1, window.top + row - 1, Cp437Cell(c, attribute_));
  }

  void ClearScreen() {
    attribute_ = 7;
    console_.SetAttribute(attribute_);
    console_.Clear();
    column_ = 1;
    row_ = 1;
    state_.in_escape = false;
  }

  void TakeParameter() {
    if (state_.queue.size() < kMaxQueue) state_.queue.push_back(ParameterValue(state_.parameter_text));
    state_.parameter_text.clear();
  }

  int NextParameter() {
    if (state_.queue.empty()) return 1;
    int value = state_.queue.front();
    state_.queue.pop_front();
    return value;
  }

  void EndSequence() { state_.in_escape = false; }

  void Command(char c) {
    switch (c) {
      case kEscape:
      case '[':
      case 's':
      case 'u':
        return;
      case ';':
        TakeParameter();
        return;
      case 'A':
        TakeParameter();
        row_ = std::max(row_ - NextParameter(), 1);
        break;
      case 'B':
        TakeParameter();
        row_ = std::max(row_ + NextParameter(), 1);
        break;
      case 'C':
        TakeParameter();
        column_ = std::max(column_ + NextParameter(), 1);
        if (column_ > kLastColumn) NextRow();
        break;
      case 'D':
        TakeParameter();
        column_ = std::max(column_ - NextParameter(), 1);
        break;
      case 'H':
      case 'f':
      case 'F':
        TakeParameter();
        row_ = std::max(NextParameter(), 1);
        column_ = std::max(NextParameter(), 1);
        break;
      case 'K':
        ClearToEndOfRow();
        break;
      case 'm':
        TakeParameter();
        while (!state_.queue.empty()) attribute_ = ApplyColourParameter(attribute_, NextParameter());
        break;
      default:
        if (state_.parameter_text.size() < kMaxParameterText) state_.parameter_text.push_back(c);
        return;
    }
    EndSequence();
  }

  void ClearToEndOfRow() {
    for (int column = column_; column <= kLastColumn; ++column) SetCellAt(column, row_, ' ');
  }

  Console& console_;
  AnsiState& state_;
  const bool wrap_;
  const bool scroll_screen_;
  int column_;
  int row_;
  std::uint8_t attribute_;
};

constexpr const char* kBackgroundCodes[8] = {"40", "44", "42", "46", "41", "45", "43", "47"};
constexpr const char* kForegroundCodes[8] = {"30", "34", "32", "36", "31", "35", "33", "37"};

}  // namespace

void RenderAnsi(Screen& screen, std::string_view text, bool wrap) {
  AnsiWriter(screen, wrap, /*scroll_screen=*/true).Write(text);
}

void RenderAnsiInWindow(Screen& screen, std::string_view text) {
  AnsiWriter(screen, /*wrap=*/false, /*scroll_screen=*/false).Write(text);
}

std::string AnsiColourText(std::uint8_t attribute) {
  std::string foreground = kForegroundCodes[attribute & 0x07];
  if (attribute & 0x08) foreground = "1;" + foreground;
  const char* background = kBackgroundCodes[(attribute >> 4) & 0x07];
  char text[32];
  std::snprintf(text, sizeof text, "%c[%s;%s;%sm", kEscape, (attribute & 0x80) ? "5" : "0", background,
                foreground.c_str());
  return text;
}

void AnsiColourSequence(Screen& screen, std::uint8_t attribute) {
  screen.terminal.WriteRaw(AnsiColourText(attribute));
}
