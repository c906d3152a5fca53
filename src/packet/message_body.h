// The text of a message as today's boards write it, turned into the code
// page 437 bytes and line ends the reader splits: a body marked UTF-8 (or
// one whose bytes are valid UTF-8 with multi-byte sequences) is converted
// character by character ("?" for what code page 437 lacks); lines may end
// in the QWK line-end byte E3h or in plain line feeds (a carriage return
// before a line feed is dropped); Ctrl-A colour codes (Ctrl-A and the
// code letter after it) are removed. A plain function from bytes to bytes
// for the message text access and for fuzz targets.
#pragma once

#include <string>
#include <string_view>

#include "packet/text_charset.h"
#include "platform/unicode_text.h"

// The body with every line ended by E3h and nothing else that ends lines:
// `utf8` says the board marked the body UTF-8.
std::string NormalizeMessageBody(std::string_view bytes, bool utf8);

// A To, From or Subject value of a message in code page 437, on one line.
// In a message the board marked UTF-8 (or whose text is UTF-8) the value
// is converted from UTF-8; a value there that is not UTF-8 (boards keep
// some names in Latin-1 although the text is UTF-8) is read as Latin-1. A
// sequence cut by the end of a 25-character field does not make a value
// Latin-1. Elsewhere the bytes are code page 437 already and stay. Control
// bytes (line feeds among them) become "?", so the value stays one line.
std::string HeaderValueText(std::string_view bytes, bool utf8);

// The same value as UTF-8 for the screen, read in the set the message's
// text is in: UTF-8 as above; a set iconv converts (KOI8-R, CP866,
// Latin-1) converted; code page 437 as its PC glyphs; and when the message
// names no set, UTF-8 where the value is (multi-byte) UTF-8, else code
// page 437. Control characters become "?".
std::string HeaderValueUtf8(std::string_view bytes, const TextCharset& charset);
