#include "reading/message_list.h"

#include <algorithm>
#include <string>

#include "core/program.h"
#include "packet/indexes.h"
#include "reading/reader_state.h"
#include "ui/boxes.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/window.h"

namespace {

constexpr int kListLeft = 3;
constexpr int kListTop = 1;
constexpr int kListRight = 80;
constexpr int kRowWidth = 76;
constexpr std::uint8_t kBarColour = 0x70;

std::string Rule(int length) { return std::string(static_cast<std::size_t>(length), '\xC4'); }

// The title in the top edge doubles as the column headings.
std::string ListTitle() {
  return Rule(3) + " Msg# " + Rule(4) + " TO " + Rule(17) + " FROM " + Rule(15) + " SUBJECT " + Rule(12);
}

std::string MessageRow(const ReaderState& state, const ThreadRecord& record) {
  const ThreadTables& tables = state.threads;
  std::uint8_t flags = state.flags[record.message_index];
  std::string row;
  row += (flags & kFlagRead) ? '\xFB' : ' ';
  row += (flags & kFlagMarked) ? 'M' : ' ';
  row += (flags & kFlagReplied) ? '*' : ' ';
  row.append(" ").append(RightAligned(tables.numbers[record.message_index], 6));
  row.append(" ").append(LeftAligned(tables.to_names[record.to_group], 21));
  row.append(" ").append(LeftAligned(tables.from_names[record.from_group], 21));
  row.append(" ").append(LeftAligned(tables.subjects[record.subject_group], 21));
  return row;
}

// Draws one page of rows and the footer; returns the number of rows.
int DrawPage(Program& program, const ReaderState& state, int page) {
  Console& console = program.console;
  console.SetAttribute(program.Colour(20));
  console.Clear();
  int first = page * state.list_page_size;
  int last = std::min(state.count, first + state.list_page_size);
  for (int at = first; at < last; ++at) console.WriteAt(1, at - first + 1, MessageRow(state, state.threads.records[at]));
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
  bool opened = OpenWindow(program, kListLeft, kListTop, kListRight, state.list_bottom, 0, ListTitle(),
                           program.Colour(20), program.Colour(21), program.Colour(22)) >= 0;
  int page = state.position / state.list_page_size;
  int row = state.position - page * state.list_page_size;
  for (;;) {
    int rows = DrawPage(program, state, page);
    int picked = PickRow(program, kListLeft + 1, kListTop + 1, kRowWidth, rows, row);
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
