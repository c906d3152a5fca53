// The character set of the user's own messages. Packets and reply files
// are code page 437; a board whose packet marks messages UTF-8 (the "Utf8"
// key of its HEADERS.DAT) also takes a reply in UTF-8, which message entry
// sends when the text holds characters code page 437 lacks (instead of
// "?"). A UTF-8 message ends its lines in line feeds, since E3h, the QWK
// line end, is the lead byte of many UTF-8 characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/unicode_text.h"  // IsValidUtf8, Utf8Length, Utf8PrefixBytes

struct ConferenceTables;

// True when a section of the packet's HEADERS.DAT marks its message UTF-8.
bool BoardMarksUtf8(const ConferenceTables& tables);

// Text of code page 437 with E3h line ends (the tag block, kludge lines)
// as UTF-8 with line feeds.
std::string Cp437LinesAsUtf8(std::string_view text);
// A header value for a UTF-8 message: valid UTF-8 stays, anything else is
// read as code page 437.
std::string ValueAsUtf8(std::string_view value);
