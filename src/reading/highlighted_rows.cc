#include "reading/highlighted_rows.h"

#include "core/program.h"
#include "platform/unicode_text.h"

HighlightedRows::HighlightedRows(Program& program, std::vector<std::string> rows,
                                 const std::vector<SearchPattern>& patterns)
    : program_(program), rows_(std::move(rows)), patterns_(patterns) {}

void HighlightedRows::Draw(int index, int row, bool) const {
  Console& console = program_.console;
  const std::string& text = rows_[index];
  console.WriteTextAt(1, row, text);
  const Rect window = console.Window();
  const std::uint8_t colour = MatchColour(console.Attribute());
  for (const SearchPattern& pattern : patterns_) {
    for (const TextMatch& match : pattern.FindAll(text)) {
      const int from = TextWidth(std::string_view(text).substr(0, match.begin));
      const int width = TextWidth(std::string_view(text).substr(match.begin, match.end - match.begin));
      for (int cell = from; cell < from + width && window.left + cell <= window.right; ++cell) {
        console.SetCellColour(window.left + cell, window.top + row - 1, colour);
      }
    }
  }
}

std::vector<int> HighlightedRows::MatchRows() const {
  std::vector<int> rows;
  for (int i = 0; i < Count(); ++i) {
    for (const SearchPattern& pattern : patterns_) {
      if (pattern.FoundIn(rows_[i])) {
        rows.push_back(i);
        break;
      }
    }
  }
  return rows;
}

std::uint8_t MatchColour(std::uint8_t text) {
  // The background has no bright colours: its top bit would make the
  // text blink.
  return static_cast<std::uint8_t>((text & 0x07) << 4 | (text >> 4 & 0x0F));
}
