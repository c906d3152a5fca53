/*
 * Draws rows for the text viewer, each written plainly or in its laid-out colours, and then
 * repaints the cells under every search match in the match colour.
 */
#include "reading/highlighted_rows.h"

#include "packet/program.h"
#include "platform/unicode_text.h"
#include "ui/text_codes.h"

HighlightedRows::HighlightedRows(Program& program, std::vector<std::string> rows,
                                 const std::vector<SearchPattern>& patterns)
    : HighlightedRows(program, LaidOutText{std::move(rows), {}}, patterns) {}

// normal_ is the console attribute at construction, which coloured rows start from; patterns_ is
// kept by reference, so the caller's vector must outlive this object.
HighlightedRows::HighlightedRows(Program& program, LaidOutText text, const std::vector<SearchPattern>& patterns)
    : program_(program),
      rows_(std::move(text.rows)),
      row_attributes_(std::move(text.row_attributes)),
      normal_(program.console.Attribute()),
      patterns_(patterns) {}

void HighlightedRows::Draw(int index, int row, bool) const {
  Console& console = program_.console;
  const std::string& text = rows_[index];
  if (row_attributes_.empty()) {
    console.WriteTextAt(1, row, text);
  } else {
    WriteColouredText(console, 1, row, text, row_attributes_[index], normal_);
  }
  const Rect window = console.Window();
  // Taken after the row is written, so the match colour comes from the attribute the row ends in.
  const std::uint8_t colour = MatchColour(console.Attribute());
  for (const SearchPattern& pattern : patterns_) {
    for (const TextMatch& match : pattern.FindAll(text)) {
      // Cells, not bytes: colour codes take none.
      const int from = TextWidth(WithoutTextCodes(std::string_view(text).substr(0, match.begin)));
      const int width = TextWidth(WithoutTextCodes(std::string_view(text).substr(match.begin, match.end - match.begin)));
      // Cells past the window's right edge stay uncoloured; cell 0 is the window's left column.
      for (int cell = from; cell < from + width && window.left + cell <= window.right; ++cell) {
        console.SetCellColour(window.left + cell, window.top + row - 1, colour);
      }
    }
  }
}

// Each row is listed once, at its first matching pattern.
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
