#include "reading/message_list.h"

#include <algorithm>
#include <string>

#include "core/program.h"
#include "packet/extended_headers.h"
#include "packet/indexes.h"
#include "packet/message_body.h"
#include "packet/text_charset.h"
#include "platform/cp437.h"
#include "platform/unicode_text.h"
#include "reading/reader_state.h"
#include "ui/boxes.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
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

std::string TrimmedRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The set a message's fields are read in: the one the board named for
// the message in HEADERS.DAT ("Utf8", X-FTN-CHRS, a Content-Type charset),
// else none, so that each value goes by its own bytes. (The list reads no
// message text, so a set named only there does not count.)
TextCharset ListCharset(const Program& program, const ReaderState& state, const ThreadRecord& record) {
  const std::size_t index = static_cast<std::size_t>(record.message_index);
  if (index >= state.offsets.size()) return TextCharset{};
  const auto found = program.ExtendedHeaders.find(state.offsets[index]);
  return found == program.ExtendedHeaders.end() ? TextCharset{} : DeclaredCharset(found->second, {});
}

// A message's subject in UTF-8: the whole one the board gave in
// HEADERS.DAT where the header's field begins it, else the field.
std::string SubjectOf(const Program& program, const ReaderState& state, const ThreadRecord& record) {
  const std::string& field = state.threads.subjects[record.subject_group];
  const TextCharset charset = ListCharset(program, state, record);
  const std::size_t index = static_cast<std::size_t>(record.message_index);
  if (index < state.offsets.size()) {
    const auto found = program.ExtendedHeaders.find(state.offsets[index]);
    if (found != program.ExtendedHeaders.end() && found->second.subject.size() > field.size() &&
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
};

int LongestName(const std::vector<std::string>& names) {
  std::size_t longest = 0;
  for (const std::string& name : names) longest = std::max(longest, TrimmedRight(name).size());
  return std::clamp(static_cast<int>(longest), kNarrowestNames, kColumnWidth);
}

ListColumns LayOutColumns(const Program& program, const ReaderState& state) {
  ListColumns columns;
  bool fits = true;
  for (const ThreadRecord& record : state.threads.records) {
    fits = fits && TextWidth(TrimmedRight(SubjectOf(program, state, record))) <= kColumnWidth;
  }
  if (fits) return columns;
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
  row.append(" ").append(FitToCells(SubjectOf(program, state, record), columns.subject));
  return row;
}

// Draws one page of rows and the footer; returns the number of rows.
int DrawPage(Program& program, const ReaderState& state, const ListColumns& columns, int page) {
  Console& console = program.console;
  console.SetAttribute(program.Colour(20));
  console.Clear();
  int first = page * state.list_page_size;
  int last = std::min(state.count, first + state.list_page_size);
  for (int at = first; at < last; ++at) {
    console.WriteTextAt(1, at - first + 1, MessageRow(program, state, columns, state.threads.records[at]));
  }
  console.SetAttribute(program.Colour(22));
  console.WriteAt(1, state.list_page_size + 1,
                  " <Esc> - Cancel          <PgUp> - Previous Page          <PgDn> - Next Page");
  return last - first;
}

void PaintRow(Program& program, int column, int row, int width, std::uint8_t colour) {
  for (int cell = 0; cell < width; ++cell) program.console.SetCellColour(column + cell, row, colour);
}

}  // namespace

int PickRow(Program& program, int column, int row, int width, int count, int start) {
  std::uint8_t normal = program.console.GetCellColour(column, row);
  int current = std::clamp(start, 0, std::max(count - 1, 0));
  for (;;) {
    PaintRow(program, column, row + current, width, kBarColour);
    int painted = current;
    int key = ReadKey(program);
    int choice = 0;
    bool chosen = true;
    switch (key) {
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
      default:
        chosen = false;
        break;
    }
    PaintRow(program, column, row + painted, width, normal);
    if (chosen) return choice;
    if (current >= count) current = 0;
    if (current < 0) current = count - 1;
  }
}

void ShowMessageList(Program& program, ReaderState& state) {
  if (state.count < state.list_page_size) {
    state.list_page_size = state.count;
    state.list_bottom = kListTop + state.count + 2;
  }
  const ListColumns columns = LayOutColumns(program, state);
  bool opened = OpenWindow(program, kListLeft, kListTop, columns.right, state.list_bottom, 0, ListTitle(columns),
                           program.Colour(20), program.Colour(21), program.Colour(22)) >= 0;
  int page = state.position / state.list_page_size;
  int row = state.position - page * state.list_page_size;
  for (;;) {
    int rows = DrawPage(program, state, columns, page);
    int picked = PickRow(program, kListLeft + 1, kListTop + 1, columns.row_width, rows, row);
    if (picked == kPickPageUp) {
      if (page > 0) {
        ShowStatus(program, " ");
        --page, row = 0;
      } else {
        RefuseAtEnd(program, "First Page");
      }
    } else if (picked == kPickPageDown) {
      if ((state.count - 1) / state.list_page_size > page) {
        ShowStatus(program, " ");
        ++page, row = 0;
      } else {
        RefuseAtEnd(program, "Last Page");
      }
    } else {
      if (picked != kPickEsc) state.position = page * state.list_page_size + picked;
      break;
    }
  }
  if (opened) CloseWindow(program);
}
