// The codes that colour a message's text: ANSI "m" sequences
// (ESC [ 1 ; 31 m) and Ctrl-A attribute codes (Ctrl-A and a letter or
// digit, as bulletin board software writes them: colours, bright, blink,
// backgrounds, normal). Every other escape sequence (cursor movement,
// erasing, OSC strings, mode changes) is recognised only to be left out,
// so nothing in a message moves the cursor, leaves its text window or
// reaches the terminal.
//
// The message text keeps the codes (packet/message_content); the layout
// (packet/text_layout) measures them as taking no cells and notes the
// attribute each row starts in, so a row can be drawn on its own whatever
// page or scroll brings it; the reader draws rows with WriteColouredText.
// Saved and printed text goes without them. Plain functions of values,
// and one that draws into the console.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class Console;

inline constexpr char kEscapeByte = '\x1B';
inline constexpr char kCtrlAByte = '\x01';

// True when a Ctrl-A at `at` opens a code: a printable ASCII character
// follows it.
bool OpensCtrlACode(std::string_view text, std::size_t at);

// The bytes of the code that starts at `at`, 0 when none does. An escape
// byte always starts one (alone it is a code of one byte); a sequence cut
// off by the end of the text runs to that end.
std::size_t TextCodeAt(std::string_view text, std::size_t at);

// True when the text holds a byte a code can start with: a quick test
// before looking closer.
inline bool MayHoldTextCodes(std::string_view text) {
  // Two scans for one byte each: far quicker than find_first_of, which
  // looks up every byte of the text in the set.
  return text.find(kEscapeByte) != std::string_view::npos || text.find(kCtrlAByte) != std::string_view::npos;
}

// The attribute after one code (as TextCodeAt measured it) from
// `attribute`. `normal` is the text's own colour, which a reset (ESC [ 0 m,
// Ctrl-A N) gives back. Codes that colour nothing leave it as it was.
std::uint8_t ApplyTextCode(std::string_view code, std::uint8_t attribute, std::uint8_t normal);

// The attribute after every code of the text.
std::uint8_t AttributeAfter(std::string_view text, std::uint8_t attribute, std::uint8_t normal);

// The text without its codes: the plain text files get.
std::string WithoutTextCodes(std::string_view text);

// Draws UTF-8 text with codes at a window position (as
// Console::WriteTextAt), starting in `attribute`: each character in the
// colour its codes give it, the codes in no cell. Leaves the console's
// attribute as it was.
void WriteColouredText(Console& console, int x, int y, std::string_view text, std::uint8_t attribute,
                       std::uint8_t normal);
