#include "screens/conference_list.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "compose/conference_commands.h"
#include "compose/save_marked.h"
#include "packet/conference_table.h"
#include "packet/indexes.h"
#include "packet/message_text.h"
#include "packet/program.h"
#include "reading/reader_state.h"
#include "screens/bulletins.h"
#include "screens/user_stats.h"
#include "ui/boxes.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/screen_layers.h"
#include "ui/window.h"

namespace {

constexpr int kPageSize = 100;
constexpr int kRowsPerColumn = 20;
constexpr int kColumnStep = 13;
constexpr int kWindowLeft = 8;
constexpr int kWindowTop = 1;
constexpr int kWindowRight = 75;
constexpr int kWindowBottom = 22;
constexpr int kBarWidth = 12;
// When a name does not fit the grid's ten characters the list shows one
// entry a row under a heading row: marks, number, the name as far as the
// row goes, and the total and unread counts. The window then spans the
// screen but for the two columns its shadow needs on the left.
constexpr int kListLeft = 3;
constexpr int kListNumberWidth = 5;
constexpr int kListCountWidth = 6;
// Below the full-name list: its shadow, an empty row and the status line.
constexpr int kRowsBelowList = 3;
constexpr std::uint8_t kBarColour = 0x70;
constexpr char kBulletinMark = '\x04';
constexpr char kMailMark = '\xFE';

// True when every name fits the grid's ten characters.
bool NamesFitTheGrid(const Program& program, const std::vector<int>& rows) {
  return std::all_of(rows.begin(), rows.end(), [&program](int n) {
    return DisplayName(program, n).size() <= static_cast<std::size_t>(kConferenceNameWidth);
  });
}

// The frame of the window: the classic grid's, or the full-name list's.
Rect ListFrame(const Program& program, bool grid) {
  if (grid) return Rect{kWindowLeft, kWindowTop, kWindowRight, kWindowBottom};
  // The full-name list takes a larger screen's width and height.
  return Rect{kListLeft, kWindowTop, std::max(program.console.Width(), kWindowRight),
              std::max(program.console.Height() - kRowsBelowList, kWindowBottom)};
}

// The screen under the list is cleared in the list's colour.
bool OpenListWindow(Program& program, const Rect& frame) {
  Console& console = program.console;
  console.SetAttribute(program.Colour(kWindowText));
  console.Clear();
  return OpenWindow(program, frame.left, frame.top, frame.right, frame.bottom, 1, " Conferences ", kWindowText) >= 0;
}

// The messages of a slot whose read bit is clear (all of them when its
// flag file is missing).
int UnreadCount(const Program& program, int slot, int count) {
  if (count <= 0) return 0;
  std::vector<std::uint8_t> flags;
  LoadFlags(FlagFileName(program, slot), std::min(count, kMaxMessages), flags);
  const int read =
      static_cast<int>(std::count_if(flags.begin(), flags.end(), [](std::uint8_t f) { return (f & kFlagRead) != 0; }));
  return count - read;
}

// The list's state: the page shown and the bar's index within it.
class ConferenceList {
 public:
  ConferenceList(Program& program, int start, const std::string& bbs_id, std::vector<int> rows, bool grid)
      : program_(program),
        bbs_id_(bbs_id),
        rows_(std::move(rows)),
        n_(static_cast<int>(rows_.size()) + 2),
        grid_(grid),
        frame_(ListFrame(program, grid)),
        page_size_(grid ? kPageSize : frame_.Height() - 3) {
    SetPosition(StartingPosition(start));
  }

  int Run();
  // Opens the window again at the screen's new size and draws the page
  // that holds the entry under the bar.
  void FollowNewSize();

 private:
  int Pages() const { return (n_ + page_size_ - 1) / page_size_; }
  int Position() const { return page_ * page_size_ + bar_; }
  void SetPosition(int position) {
    page_ = position / page_size_;
    bar_ = position - page_size_ * page_;
  }
  int LastIndexOfPage() const { return page_ * page_size_ + page_size_ <= n_ ? page_size_ - 1 : n_ % page_size_ - 1; }
  // The width of a name in the full-name list.
  int ListNameWidth() const {
    return frame_.right - frame_.left - 1 - (1 + 2 + 1 + kListNumberWidth + 1) - (2 * (1 + kListCountWidth)) - 1;
  }

  int SlotOf(int position) const {
    if (position == 0) return program_.PersonalConference;
    if (position == 1) return program_.RepliesConference;
    return rows_[position - 2];
  }
  // The conference number of an entry as the bulletin screen takes it: -2
  // for Personal, -1 for Replies.
  int ConferenceNumberAt(int position) const { return position < 2 ? position - 2 : rows_[position - 2]; }
  ConferenceRecord RecordOf(int position) const { return ConferenceRecordOf(program_, SlotOf(position)); }
  int CountOf(int position) const { return RecordOf(position).message_count; }

  int StartingPosition(int start) const;
  // PgDn: the next page, the bar on its last entry when the page is shorter.
  void TurnPageOnward() {
    ++page_;
    if (Position() >= n_) bar_ = n_ % page_size_ - 1;
  }
  void DrawPage();
  // Where the bar of the page's j-th entry lies.
  struct BarPlace {
    int column;
    int row;
    int width;
  };
  BarPlace BarPlaceOf(int j) const;
  // The entry of the page shown whose bar covers the clicked cell.
  std::optional<int> PositionAt(const MouseClick& click) const;
  void DrawGridEntry(int j, const ConferenceRecord& record);
  void DrawListEntry(int j, int position, const ConferenceRecord& record);
  void PaintBar(int position, std::uint8_t colour);
  void ShowPositionStatus();
  void BringIntoRange();
  // Tab and Shift-Tab: the next entry with mail in a direction; the entry
  // itself when no other has any.
  int SearchWithMail(int step) const;
  // Draws the page when it changed (or a redraw is due), else moves the bar.
  void Present();
  // Leaves the list on an entry: MessageConference and the result follow it.
  int Choose(int position);
  // A, D and R: the Personal and Replies entries are refused with a
  // WARNING; the commands themselves are not part of this list yet.
  void ConferenceCommand(int letter);
  // B, F, N and U: an information screen over the whole screen, which is
  // put back as it was afterwards.
  void InformationScreen(int letter);
  // Carries out a key: the slot to leave with, or nothing to stay. `entry`
  // is the entry under the bar when the key was read; a key that moves the
  // bar to another entry (Tab, Shift-Tab, Left, Right) makes it -1, so that
  // MessageConference follows the bar there.
  std::optional<int> Act(int key, int& entry);

  Program& program_;
  std::string bbs_id_;     // for saving marked messages and the conference commands
  std::vector<int> rows_;  // the conference of each entry after the first two
  int n_;
  bool grid_;        // the classic grid of ten-character names
  Rect frame_;       // the window's frame
  int page_size_;    // entries per page
  int page_ = 0;
  int bar_ = 0;
  int drawn_page_ = -1;
  int drawn_position_ = -1;
  bool redraw_ = true;
};

int ConferenceList::StartingPosition(int start) const {
  if (start == program_.PersonalConference && CountOf(0) > 0) return 0;
  if (start == program_.RepliesConference && CountOf(1) > 0) return 1;
  for (int row = 0; row < n_ - 2; ++row) {
    if (rows_[row] >= start && CountOf(row + 2) > 0) return row + 2;
  }
  return 0;
}

std::string Marks(const ConferenceRecord& record) {
  std::string marks;
  marks += record.bulletin_flag ? kBulletinMark : ' ';
  marks += record.message_count >= 1 ? kMailMark : ' ';
  return marks;
}

void ConferenceList::DrawGridEntry(int j, const ConferenceRecord& record) {
  program_.console.WriteAt((j / kRowsPerColumn) * kColumnStep + 2, j % kRowsPerColumn + 1, Marks(record) + record.name);
}

std::string RightAlignedNumber(long value, int width) {
  std::string text = std::to_string(value);
  return text.size() >= static_cast<std::size_t>(width) ? text : std::string(width - text.size(), ' ') + text;
}

void ConferenceList::DrawListEntry(int j, int position, const ConferenceRecord& record) {
  const int slot = SlotOf(position);
  const std::string number = position < 2 ? std::string(kListNumberWidth, ' ')
                                          : RightAlignedNumber(ConferenceNumberAt(position), kListNumberWidth);
  std::string name = DisplayName(program_, slot);
  name.resize(static_cast<std::size_t>(ListNameWidth()), ' ');
  const int unread = UnreadCount(program_, slot, record.message_count);
  program_.console.WriteAt(2, j + 2,
                           Marks(record) + " " + number + " " + name + " " +
                               RightAlignedNumber(record.message_count, kListCountWidth) + " " +
                               RightAlignedNumber(unread, kListCountWidth));
}

void ConferenceList::DrawPage() {
  Console& console = program_.console;
  console.Clear();
  console.SetAttribute(program_.Colour(kWindowText));
  if (!grid_) {
    std::string heading = "   ";
    heading += std::string(kListNumberWidth - 4, ' ') + "Conf Name";
    heading.resize(static_cast<std::size_t>(2 + 1 + kListNumberWidth + 1 + ListNameWidth()), ' ');
    console.WriteAt(2, 1, heading + "  Total Unread");
  }
  for (int j = 0; j < page_size_ && page_ * page_size_ + j < n_; ++j) {
    const int position = page_ * page_size_ + j;
    const ConferenceRecord record = RecordOf(position);
    if (grid_) {
      DrawGridEntry(j, record);
    } else {
      DrawListEntry(j, position, record);
    }
  }
}

ConferenceList::BarPlace ConferenceList::BarPlaceOf(int j) const {
  if (!grid_) return {frame_.left + 2, frame_.top + j + 2, frame_.right - frame_.left - 3};
  return {kWindowLeft + (j / kRowsPerColumn) * kColumnStep + 2, kWindowTop + j % kRowsPerColumn + 1, kBarWidth};
}

void ConferenceList::PaintBar(int position, std::uint8_t colour) {
  const BarPlace bar = BarPlaceOf(position % page_size_);
  for (int cell = 0; cell < bar.width; ++cell) program_.console.SetCellColour(bar.column + cell, bar.row, colour);
}

std::optional<int> ConferenceList::PositionAt(const MouseClick& click) const {
  for (int j = 0; j < page_size_ && page_ * page_size_ + j < n_; ++j) {
    const BarPlace bar = BarPlaceOf(j);
    if (click.row == bar.row && click.column >= bar.column && click.column < bar.column + bar.width) {
      return page_ * page_size_ + j;
    }
  }
  return std::nullopt;
}

void ConferenceList::ShowPositionStatus() {
  int position = Position();
  char text[80];
  if (position == 0) {
    std::snprintf(text, sizeof text, "Personal Msgs: %d", CountOf(0));
  } else if (position == 1) {
    std::snprintf(text, sizeof text, "Replies: %d", CountOf(1));
  } else {
    std::snprintf(text, sizeof text, "Conference: %d   Num Msgs: %d", ConferenceNumberAt(position), CountOf(position));
  }
  std::string status = text;
  // A name the list's column cuts is shown whole here, as far as the row goes.
  const std::string& name = DisplayName(program_, SlotOf(position));
  if (position >= 2 && name.size() > static_cast<std::size_t>(kConferenceNameWidth)) status += "   " + name;
  // The board's name stands at the right end of the status line.
  const int room = 79 - static_cast<int>(program_.BoardName.size()) - 3;
  if (status.size() > static_cast<std::size_t>(std::max(room, 0)) && status.size() > std::string(text).size()) {
    status.resize(std::max(static_cast<std::size_t>(std::max(room, 0)), std::string(text).size()));
  }
  ShowStatus(program_, status);
}

void ConferenceList::BringIntoRange() {
  if (bar_ < 0) {
    --page_;
    bar_ = LastIndexOfPage();
  } else if (bar_ >= page_size_ || Position() >= n_) {
    ++page_;
    bar_ = 0;
  }
  if (page_ < 0) {
    page_ = Pages() - 1;
    bar_ = LastIndexOfPage();
  } else if (page_ >= Pages()) {
    page_ = 0;
  }
}

int ConferenceList::SearchWithMail(int step) const {
  int start = Position();
  int position = start;
  do {
    position = (position + step + n_) % n_;
  } while (position != start && CountOf(position) < 1);
  return position;
}

void ConferenceList::Present() {
  if (redraw_ || page_ != drawn_page_) {
    DrawPage();
    PaintBar(Position(), kBarColour);
    drawn_page_ = page_;
    redraw_ = false;
  } else if (Position() != drawn_position_) {
    PaintBar(drawn_position_, program_.Colour(kWindowText));
    PaintBar(Position(), kBarColour);
  }
  drawn_position_ = Position();
}

int ConferenceList::Choose(int position) {
  program_.MessageConference = SlotOf(position);
  return SlotOf(position);
}

void ConferenceList::ConferenceCommand(int letter) {
  struct Refusal {
    int letter;
    int width;
    const char* text;
  };
  static constexpr Refusal kRefusals[] = {{'A', 28, "\n\r Cannot Add this conference "},
                                          {'D', 29, "\n\r Cannot Drop this conference "},
                                          {'R', 30, "\n\r Cannot Reset this conference "}};
  if (Position() < 2) {
    for (const Refusal& refusal : kRefusals) {
      if (refusal.letter == letter) ShowWarning(program_, 2, refusal.width, refusal.text);
    }
  } else if (letter == 'A') {
    AddConference(program_, ConferenceNumberAt(Position()), bbs_id_);
  } else if (letter == 'D') {
    DropConference(program_, ConferenceNumberAt(Position()), bbs_id_);
  } else {
    ResetConference(program_, ConferenceNumberAt(Position()), bbs_id_);
  }
  redraw_ = true;
  if (letter == 'R') program_.console.SetAttribute(program_.Colour(kWindowText));
}

void ConferenceList::InformationScreen(int letter) {
  Console& console = program_.console;
  const Rect inside = console.Window();
  std::optional<std::vector<Cell>> saved = console.SaveRect(console.Screen());
  switch (letter) {
    case 'B':
      ShowBulletins(program_, ConferenceNumberAt(Position()));
      break;
    case 'F':
      ShowNewFiles(program_);
      break;
    case 'N':
      ShowNews(program_);
      break;
    default:
      ShowUserStatistics(program_);
      break;
  }
  // After a change of size the saved picture no longer fits: the list
  // draws itself again at the new size.
  const bool restored = saved && console.RestoreRect(console.Screen(), *saved);
  if (!restored && DrawLayersAgain(program_)) return;
  console.SetAttribute(program_.Colour(kWindowText));
  console.SetWindow(inside.left, inside.top, inside.right, inside.bottom);
}

std::optional<int> ConferenceList::Act(int key, int& entry) {
  int letter = key < 256 ? std::toupper(key) : key;
  switch (letter) {
    case key::kEnter:
    case ' ':
    case '+':
    case 'M':
      return Choose(entry);
    case key::kEsc:
    case 'E':
      return -1;
    case key::kUp:
      --bar_;
      break;
    case key::kDown:
      ++bar_;
      break;
    case key::kHome:
      bar_ = 0;
      break;
    case key::kEnd:
      bar_ = LastIndexOfPage();
      break;
    case key::kPgUp:
      --page_;
      break;
    case key::kPgDn:
      TurnPageOnward();
      break;
    // The full-name list has one column: Left and Right turn its pages.
    case key::kRight:
      if (grid_) {
        SetPosition(PositionRightOf(Position(), n_));
      } else {
        TurnPageOnward();
      }
      entry = -1;
      break;
    case key::kLeft:
      if (grid_) {
        SetPosition(PositionLeftOf(Position(), n_));
      } else {
        --page_;
      }
      entry = -1;
      break;
    case key::kTab:
    case key::kShiftTab: {
      int found = SearchWithMail(letter == key::kTab ? 1 : -1);
      if (found == Position()) return Choose(found);
      SetPosition(found);
      entry = -1;
      break;
    }
    case 'A':
    case 'D':
    case 'R':
      ConferenceCommand(letter);
      break;
    case 'S':
      SaveMarked(program_, bbs_id_);
      break;
    case 'B':
    case 'F':
    case 'N':
    case 'U':
      InformationScreen(letter);
      break;
    case key::kF1:
      ShowHelpBox(program_, ConferenceListHelp());
      break;
    default:
      break;
  }
  return std::nullopt;
}

void ConferenceList::FollowNewSize() {
  const int position = Position();
  OpenListWindow(program_, frame_ = ListFrame(program_, grid_));
  if (!grid_) page_size_ = frame_.Height() - 3;
  SetPosition(position);
  redraw_ = true;
  Present();
  ShowPositionStatus();
}

int ConferenceList::Run() {
  for (;;) {
    Present();
    ShowPositionStatus();
    MouseClick click;
    int key = ReadKeyOrClick(program_, click);
    int entry = Position();
    // A click moves the bar to its entry; a click on the bar opens it.
    if (key == key::kClick) {
      const std::optional<int> clicked = PositionAt(click);
      if (!clicked) continue;
      if (*clicked == entry) key = key::kEnter;
      SetPosition(*clicked);
      if (key == key::kClick) entry = -1;
    }
    if (std::optional<int> slot = Act(key, entry)) return *slot;
    BringIntoRange();
    program_.MessageConference = SlotOf(entry >= 0 ? entry : Position());
  }
}

}  // namespace

int PositionRightOf(int position, int n) {
  int right = position + kRowsPerColumn;
  return right >= n ? position % kRowsPerColumn : right;
}

int PositionLeftOf(int position, int n) {
  int left = position - kRowsPerColumn;
  if (left >= 0) return left;
  // C's % keeps the sign of the dividend, as the list's arithmetic needs.
  return n + (left % kRowsPerColumn) - (n % kRowsPerColumn);
}

const std::vector<std::string>& ConferenceListHelp() {
  static const std::vector<std::string> help = {
      " Help ",
      " \r\n",
      " Use the cursor keys to move the highlight bar.\r\n",
      " \r\n",
      " <Enter> - Read mail in the highlighted conference\r\n",
      " <Space> - Read mail in the highlighted conference\r\n",
      "    +    - Read mail in the highlighted conference\r\n",
      "    A    - Add this conference\r\n",
      "    B    - Bulletins for this conference\r\n",
      "    D    - Drop this conference\r\n",
      "    E    - Exit & save replies\r\n",
      "    F    - New Files\r\n",
      "    M    - Read mail in the highlighted conference\r\n",
      "    N    - News\r\n",
      "    R    - Reset message pointer in this conference\r\n",
      "    S    - Save marked messages\r\n",
      "  <Esc>  - Exit the Conference menu & save replies\r\n",
      "  <F2>   - Run CONFIG program\r\n",
      "  <F3>   - Show Hot Keys\r\n",
      "  <F4>   - Shell to DOS\r\n",
      " \r\n",
      "          <Esc> to exit this help screen",
  };
  return help;
}

int ShowConferenceList(Program& program, int start, const std::string& bbs_id) {
  std::vector<int> rows = ConferenceRows(program);
  const bool grid = NamesFitTheGrid(program, rows);
  bool opened = OpenListWindow(program, ListFrame(program, grid));
  ShowStatus(program, "Use cursor keys and PgUp/PgDn to move highlight bar");
  ConferenceList list(program, start, bbs_id, std::move(rows), grid);
  const ScreenLayer layer(program, Covers::kWholeScreen, [&list] { list.FollowNewSize(); }, opened ? 1 : 0);
  int slot = list.Run();
  if (opened) CloseWindow(program);
  return slot;
}
