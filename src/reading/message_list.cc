#include "reading/message_list.h"

#include <algorithm>
#include <string>
#include <vector>

#include "packet/extended_headers.h"
#include "packet/indexes.h"
#include "packet/message_body.h"
#include "packet/program.h"
#include "packet/reply_tree.h"
#include "packet/text_charset.h"
#include "platform/cp437.h"
#include "platform/trimming.h"
#include "platform/unicode_text.h"
#include "reading/highlighted_rows.h"
#include "reading/reader_state.h"
#include "ui/boxes.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/screen_layers.h"
#include "ui/window.h"

namespace {

constexpr int kListLeft = 3;
constexpr int kListTop = 1;
constexpr int kListRight = 80;
constexpr int kColumnWidth = 21;
// Flags, the number, and the blanks before the three name columns.
constexpr int kFixedWidth = 3 + 7 + 3;
// The narrowest the name columns get when a subject wants their room: as
// wide as the headings in the title need.
constexpr int kNarrowestNames = 8;
constexpr std::uint8_t kBarColour = 0x70;

std::string Rule(int length) { return std::string(static_cast<std::size_t>(std::max(length, 0)), '\xC4'); }

// The set a message's fields are read in: the one the board named for
// the message in HEADERS.DAT ("Utf8", X-FTN-CHRS, a Content-Type charset),
// else none, so that each value goes by its own bytes. (The list reads no
// message text, so a set named only there does not count.)
TextCharset ListCharset(const Program& program, const ReaderState& state, const ThreadRecord& record) {
  const std::size_t index = static_cast<std::size_t>(record.message_index);
  if (index >= state.offsets.size()) return TextCharset{};
  const PacketLongValues& long_values = LongValuesInView(program, state);
  const auto found = long_values.find(state.offsets[index]);
  return found == long_values.end() ? TextCharset{} : DeclaredCharset(found->second, {});
}

// A message's subject in UTF-8: the whole one the board gave in
// HEADERS.DAT where the header's field begins it, else the field.
std::string SubjectOf(const Program& program, const ReaderState& state, const ThreadRecord& record) {
  const std::string& field = state.threads.subjects[record.subject_group];
  const TextCharset charset = ListCharset(program, state, record);
  const std::size_t index = static_cast<std::size_t>(record.message_index);
  if (index < state.offsets.size()) {
    const PacketLongValues& long_values = LongValuesInView(program, state);
    const auto found = long_values.find(state.offsets[index]);
    if (found != long_values.end() && found->second.subject.size() > field.size() &&
        ExtendedValueFits(found->second.subject, field)) {
      return HeaderValueUtf8(found->second.subject, charset);
    }
  }
  return HeaderValueUtf8(field, charset);
}

// The widths of the To, From and Subject columns. The classic 21 each
// while every subject fits; otherwise the name columns shrink to their
// longest name (not below the headings' room) and the subject takes the
// rest of the row, which spans the screen's width.
struct ListColumns {
  int row_width = kFixedWidth + 3 * kColumnWidth;
  int to = kColumnWidth;
  int from = kColumnWidth;
  int subject = kColumnWidth;
  int right = kListRight;
  // In the reply-tree order: the subjects by message index and which
  // replies are their parent's last, for the branches drawn before them.
  std::vector<std::string> tree_subjects;
  std::vector<bool> last_replies;
  bool line_drawing = true;
};

// The deepest levels of a reply tree that get their own branch marks.
constexpr int kTreeLevels = 8;

bool DrawsTree(const ReaderState& state) {
  return state.thread_order == kOrderReplyTree && state.threads.tree.size() == static_cast<std::size_t>(state.count);
}

int LongestName(const std::vector<std::string>& names) {
  std::size_t longest = 0;
  for (const std::string& name : names) longest = std::max(longest, TrimmedRight(name).size());
  return std::clamp(static_cast<int>(longest), kNarrowestNames, kColumnWidth);
}

ListColumns LayOutColumns(const Program& program, const ReaderState& state) {
  ListColumns columns;
  bool fits = !DrawsTree(state);
  if (!fits) {
    columns.tree_subjects.resize(state.threads.tree.size());
    for (const ThreadRecord& record : state.threads.records) {
      columns.tree_subjects[record.message_index] = SubjectOf(program, state, record);
    }
    columns.last_replies = LastReplies(state.threads.tree);
    columns.line_drawing = LocaleIsUtf8(program.system);
  }
  for (const ThreadRecord& record : state.threads.records) {
    fits = fits && TextWidth(TrimmedRight(SubjectOf(program, state, record))) <= kColumnWidth;
  }
  // A screen wider than 80 columns gives the subjects its width.
  if (fits && program.console.Width() <= kListRight) return columns;
  columns.right = std::max(program.console.Width(), kListRight);
  columns.row_width = columns.right - kListLeft - 1;
  columns.to = LongestName(state.threads.to_names);
  columns.from = LongestName(state.threads.from_names);
  columns.subject = columns.row_width - kFixedWidth - columns.to - columns.from;
  return columns;
}

// The title in the top edge doubles as the column headings, each standing
// where its column begins.
std::string ListTitle(const ListColumns& columns) {
  const int from_start = 12 + columns.to + 1;
  const int subject_start = from_start + columns.from + 1;
  return Rule(3) + " Msg# " + Rule(4) + " TO " + Rule(from_start + 1 - 18) + " FROM " + Rule(subject_start - from_start - 7) +
         " SUBJECT " + Rule(columns.row_width - (subject_start + 8));
}

// The subject column of the reply-tree order: the branches, then the
// subject only where a reply changes it.
std::string TreeSubject(const ReaderState& state, const ListColumns& columns, const ThreadRecord& record) {
  const auto& tree = state.threads.tree;
  const int index = record.message_index;
  const int parent = tree[index].parent;
  const std::string& subject = columns.tree_subjects[index];
  const bool changes = parent < 0 || !SameTopic(TrimmedRight(subject), TrimmedRight(columns.tree_subjects[parent]));
  // The branches are code page 437; the row is UTF-8.
  std::string text = Cp437ToUtf8(TreeBranches(tree, columns.last_replies, index, columns.line_drawing, kTreeLevels));
  if (!text.empty()) text += ' ';
  return changes ? text + subject : text;
}

// One row of the list, in UTF-8.
std::string MessageRow(const Program& program, const ReaderState& state, const ListColumns& columns,
                       const ThreadRecord& record) {
  const ThreadTables& tables = state.threads;
  const TextCharset charset = ListCharset(program, state, record);
  std::uint8_t flags = state.flags[record.message_index];
  std::string row = Cp437ToUtf8(std::string{(flags & kFlagRead) ? '\xFB' : ' ', (flags & kFlagMarked) ? 'M' : ' ',
                                            (flags & kFlagReplied) ? '*' : ' '});
  row.append(" ").append(RightAligned(tables.numbers[record.message_index], 6));
  row.append(" ").append(FitToCells(HeaderValueUtf8(tables.to_names[record.to_group], charset), columns.to));
  row.append(" ").append(FitToCells(HeaderValueUtf8(tables.from_names[record.from_group], charset), columns.from));
  const std::string subject =
      columns.tree_subjects.empty() ? SubjectOf(program, state, record) : TreeSubject(state, columns, record);
  row.append(" ").append(FitToCells(subject, columns.subject));
  return row;
}

void PaintRow(Screen& screen, int column, int row, int width, std::uint8_t colour) {
  for (int cell = 0; cell < width; ++cell) screen.console.SetCellColour(column + cell, row, colour);
}

// Draws one page of rows and the footer; returns the number of rows, and
// in `colours` the colour of each row.
int DrawPage(Program& program, const ReaderState& state, const ListColumns& columns, int page,
             std::vector<std::uint8_t>& colours) {
  colours.clear();
  Console& console = program.console;
  console.SetAttribute(program.Colour(kWindowText));
  console.Clear();
  int first = page * state.list_page_size;
  int last = std::min(state.count, first + state.list_page_size);
  for (int at = first; at < last; ++at) {
    console.WriteTextAt(1, at - first + 1, MessageRow(program, state, columns, state.threads.records[at]));
    // A message holding one of the board's keywords stands out.
    const auto index = static_cast<std::size_t>(state.threads.records[at].message_index);
    const bool keyword = index < state.has_keyword.size() && state.has_keyword[index];
    colours.push_back(keyword ? MatchColour(program.Colour(kWindowText)) : program.Colour(kWindowText));
    if (keyword) {
      const Rect window = console.Window();
      PaintRow(program, window.left, window.top + at - first, columns.row_width, colours.back());
    }
  }
  console.SetAttribute(program.Colour(kWindowTitle));
  console.WriteAt(1, state.list_page_size + 1,
                  " <Esc> - Cancel          <PgUp> - Previous Page          <PgDn> - Next Page");
  return last - first;
}


}  // namespace

namespace {

const std::vector<std::string>& MessageListHelp() {
  static const std::vector<std::string> help = {
      " Help ",
      " \r\n",
      " Use the cursor keys to move the highlight bar.\r\n",
      " \r\n",
      " <Enter> - Read the highlighted message\r\n",
      " <Space> - Read the highlighted message\r\n",
      "  <PgUp> - Previous page\r\n",
      "  <PgDn> - Next page\r\n",
      "  <Home> - First message of the page\r\n",
      "   <End> - Last message of the page\r\n",
      "   <Esc> - Back to the message\r\n",
      " \r\n",
      "          <Esc> to exit this help screen",
  };
  return help;
}

}  // namespace

int PickRowFollowing(Screen& screen, int column, int row, const int& width, const int& count, int& current,
                     const std::vector<std::uint8_t>& row_colours) {
  const std::uint8_t normal = screen.console.GetCellColour(column, row);
  current = std::clamp(current, 0, std::max(count - 1, 0));
  // The list's own layer draws its rows at a new size; the bar goes back
  // over the row it stands on.
  const ScreenLayer bar(screen, Covers::kPart, [&] { PaintRow(screen, column, row + current, width, kBarColour); });
  for (;;) {
    PaintRow(screen, column, row + current, width, kBarColour);
    int painted = current;
    MouseClick click;
    int key = ReadKeyOrClick(screen, click);
    int choice = 0;
    bool chosen = true;
    switch (key) {
      case key::kClick: {
        // A click moves the bar to its row; a click on the bar reads it.
        const int clicked = click.row - row;
        const bool on_row = clicked >= 0 && clicked < count && click.column >= column && click.column < column + width;
        chosen = on_row && clicked == current;
        choice = current;
        if (on_row) current = clicked;
        break;
      }
      case key::kUp:
        --current, chosen = false;
        break;
      case key::kDown:
        ++current, chosen = false;
        break;
      case key::kHome:
        current = 0, chosen = false;
        break;
      case key::kEnd:
        current = count - 1, chosen = false;
        break;
      case key::kPgUp:
        choice = kPickPageUp;
        break;
      case key::kPgDn:
        choice = kPickPageDown;
        break;
      case key::kEnter:
      case ' ':
      case '+':
        choice = current;
        break;
      case key::kEsc:
        choice = kPickEsc;
        break;
      case key::kF1:
        ShowHelpBox(screen, MessageListHelp());
        chosen = false;
        break;
      default:
        chosen = false;
        break;
    }
    const bool own = static_cast<std::size_t>(painted) < row_colours.size();
    PaintRow(screen, column, row + painted, width, own ? row_colours[painted] : normal);
    if (chosen) return choice;
    if (current >= count) current = 0;
    if (current < 0) current = count - 1;
  }
}

namespace {

// The list as it stands: its columns, the page shown, its rows with their
// colours and the highlighted one.
struct ListPlace {
  ListColumns columns;
  int page = 0;
  int row = 0;
  int rows = 0;
  std::vector<std::uint8_t> colours;
  bool opened = false;
};

// A page holds as many messages as the screen has rows for: 20 on 25 rows.
void FitPageToScreen(const Screen& screen, ReaderState& state) {
  constexpr int kRowsBesideMessages = 5;
  state.list_page_size = std::max(std::min(state.count, screen.console.Height() - kRowsBesideMessages), 1);
  state.list_bottom = kListTop + state.list_page_size + 2;
}

void DrawListPage(Program& program, const ReaderState& state, ListPlace& place) {
  place.rows = DrawPage(program, state, place.columns, place.page, place.colours);
  // Without keyword rows every row gets the first row's colour back.
  const std::vector<std::uint8_t>& colours = place.colours;
  if (std::count(colours.begin(), colours.end(), colours.empty() ? 0 : colours[0]) ==
      static_cast<std::ptrdiff_t>(colours.size())) {
    place.colours.clear();
  }
}

void OpenList(Program& program, ReaderState& state, ListPlace& place) {
  const int position = place.page * state.list_page_size + place.row;
  FitPageToScreen(program, state);
  place.page = position / state.list_page_size;
  place.row = position - place.page * state.list_page_size;
  place.columns = LayOutColumns(program, state);
  place.opened = OpenWindow(program, kListLeft, kListTop, place.columns.right, state.list_bottom, 0,
                            ListTitle(place.columns), kWindowText) >= 0;
  DrawListPage(program, state, place);
}

}  // namespace

int PickRow(Screen& screen, int column, int row, int width, int count, int start,
            const std::vector<std::uint8_t>& row_colours) {
  int current = start;
  return PickRowFollowing(screen, column, row, width, count, current, row_colours);
}

void ShowMessageList(Program& program, ReaderState& state) {
  ListPlace place;
  place.row = state.position;
  OpenList(program, state, place);
  // At a new size the list opens again, as wide and tall as the screen
  // allows, on the page that holds the highlighted message.
  const ScreenLayer layer(program, Covers::kPart, [&program, &state, &place] { OpenList(program, state, place); },
                          place.opened ? 1 : 0);
  for (;;) {
    int picked = PickRowFollowing(program, kListLeft + 1, kListTop + 1, place.columns.row_width, place.rows, place.row,
                                  place.colours);
    if (picked == kPickPageUp) {
      if (place.page > 0) {
        ShowStatus(program, " ");
        --place.page, place.row = 0;
      } else {
        RefuseAtEnd(program, "First Page");
      }
    } else if (picked == kPickPageDown) {
      if ((state.count - 1) / state.list_page_size > place.page) {
        ShowStatus(program, " ");
        ++place.page, place.row = 0;
      } else {
        RefuseAtEnd(program, "Last Page");
      }
    } else {
      if (picked != kPickEsc) state.position = place.page * state.list_page_size + picked;
      break;
    }
    DrawListPage(program, state, place);
  }
  if (place.opened) CloseWindow(program);
}
