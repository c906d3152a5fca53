// The rows a message's text takes on a screen or in a file of a given
// width. Lines longer than the width wrap at word boundaries, never cut:
// a row ends before the last blank that fits, and a word longer than the
// row breaks at the row's end (a wide character that does not fit goes to
// the next row). A quoted line ("JS> ", "> ") repeats its prefix on its
// continuation rows. Tabs expand to 8-column stops. A format=flowed body
// is reflowed first: a line ending in a blank joins the next line of the
// same quote depth (the signature line "-- " excepted).
//
// The codes that colour the text (ui/text_codes) are laid out one of three
// ways: drawn as colours (they take no cells, and each row notes the
// attribute it starts in, so a page or a scroll can draw any row alone),
// shown as the characters they are ("←[1m", for a look at the text
// as sent), or left out (files).
//
// The reader's viewer, saving, printing and the quote file all take their
// rows from here, so each shows the same text. Plain functions of values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "packet/message_content.h"

inline constexpr int kTabWidth = 8;
// The width of saved, printed and quoted text (quotes include the prefix).
inline constexpr int kFileTextWidth = 79;

enum class TextCodes {
  kLeftOut,  // plain text
  kColours,  // kept in the rows, taking no cells
  kShown,    // shown as their characters
};

struct LayoutOptions {
  int width = 80;                          // at least 1
  bool kludges = false;                    // the kludge lines too, where the body had them
  TextCodes codes = TextCodes::kLeftOut;
  std::uint8_t normal = 7;                 // the text's own colour (kColours)
};

struct LaidOutText {
  std::vector<std::string> rows;  // UTF-8
  // With kColours: the attribute each row starts in (one per row).
  std::vector<std::uint8_t> row_attributes;
};

LaidOutText LayOutMessage(const MessageContent& content, const LayoutOptions& options);
// Every row of the message at the width as plain text (codes left out).
std::vector<std::string> LayOutMessage(const MessageContent& content, int width, bool kludges = false);

// The pieces, for tests.
std::vector<std::string> ReflowFlowed(const std::vector<std::string>& lines);
std::string ExpandTabs(std::string_view line, bool codes_take_no_cells = false);
// The quote prefix a line begins with ("JS> ", " > ", ">> "), or empty.
std::string_view QuotePrefixOf(std::string_view line);
// Appends the rows of one line (tabs already expanded); with
// `codes_take_no_cells`, colour codes in it are measured as taking none.
void WrapLine(std::string_view line, int width, std::vector<std::string>& rows, bool codes_take_no_cells = false);
