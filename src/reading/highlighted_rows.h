// Message rows for the text viewer with every match of some search texts
// drawn in the match colour (the text colours turned around): the search's
// matches in a message found, the board's keywords in the reader. A match
// is looked for inside each row, so one broken over two rows shows on
// neither. Rows laid out with their colours (packet/text_layout) are drawn
// in them, the codes in no cell. Used by the reader and the search screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "packet/text_layout.h"
#include "reading/search_pattern.h"
#include "ui/text_viewer.h"

class Program;

class HighlightedRows : public TextRows {
 public:
  HighlightedRows(Program& program, std::vector<std::string> rows, const std::vector<SearchPattern>& patterns);
  // `text` laid out with colours starts each row in the attribute it
  // notes, from the console's attribute at the time (the text's own).
  HighlightedRows(Program& program, LaidOutText text, const std::vector<SearchPattern>& patterns);
  int Count() const override { return static_cast<int>(rows_.size()); }
  void Draw(int index, int row, bool whole_page) const override;
  // The rows that hold a match, in order.
  std::vector<int> MatchRows() const;

 private:
  Program& program_;
  const std::vector<std::string> rows_;
  const std::vector<std::uint8_t> row_attributes_;  // empty: plain rows
  const std::uint8_t normal_;
  const std::vector<SearchPattern>& patterns_;
};

// The match colour of a text colour: its foreground (without brightness)
// as background and its background as foreground.
std::uint8_t MatchColour(std::uint8_t text);
