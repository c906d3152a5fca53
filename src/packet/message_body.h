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

// True when the bytes are valid UTF-8 and hold at least one multi-byte
// sequence (plain ASCII is left to code page 437).
bool LooksLikeUtf8(std::string_view bytes);

// The body with every line ended by E3h and nothing else that ends lines:
// `utf8` says the board marked the body UTF-8.
std::string NormalizeMessageBody(std::string_view bytes, bool utf8);
