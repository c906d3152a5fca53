// The rows a message's text takes on a screen or in a file of a given
// width. Lines longer than the width wrap at word boundaries, never cut:
// a row ends before the last blank that fits, and a word longer than the
// row breaks at the row's end (a wide character that does not fit goes to
// the next row). A quoted line ("JS> ", "> ") repeats its prefix on its
// continuation rows. Tabs expand to 8-column stops. A format=flowed body
// is reflowed first: a line ending in a blank joins the next line of the
// same quote depth (the signature line "-- " excepted).
//
// The reader's viewer, saving, printing and the quote file all take their
// rows from here, so each shows the same text. Plain functions of values.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "packet/message_content.h"

inline constexpr int kTabWidth = 8;
// The width of saved, printed and quoted text (quotes include the prefix).
inline constexpr int kFileTextWidth = 79;

// Every row of the message at the width (at least 1), in UTF-8; with
// `kludges`, the kludge lines too, where the body had them.
std::vector<std::string> LayOutMessage(const MessageContent& content, int width, bool kludges = false);

// The pieces, for tests.
std::vector<std::string> ReflowFlowed(const std::vector<std::string>& lines);
std::string ExpandTabs(std::string_view line);
// The quote prefix a line begins with ("JS> ", " > ", ">> "), or empty.
std::string_view QuotePrefixOf(std::string_view line);
// Appends the rows of one line (tabs already expanded).
void WrapLine(std::string_view line, int width, std::vector<std::string>& rows);
