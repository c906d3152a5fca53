// What a message says, decoded from the bytes of its text: the lines as
// their writer ended them, in UTF-8, whatever the body's character set and
// line ends were. Nothing is cut: a line keeps every character and a
// message every line (however many). Tabs stay tabs (the layout expands
// them), escape sequences and Ctrl-A codes stay (ui/text_codes: the layout
// draws them as colours, shows them or leaves them out) and every other
// control byte becomes its PC glyph, so no byte of a packet can act on the
// terminal. A body marked format=flowed keeps that mark: the layout joins
// its soft line breaks.
//
// The message text access builds one for the message in view; the layout
// (packet/text_layout) turns it into screen rows, and the viewer, saving,
// printing and quoting all use those rows. A plain function from bytes to
// values, called by a fuzz target too.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "packet/extended_headers.h"
#include "packet/text_charset.h"

// Fills the user information macros of a line (code page 437) in place.
using MacroExpander = std::function<void(std::string&)>;

struct MessageContent {
  std::vector<std::string> lines;  // UTF-8; tabs, escapes and Ctrl-A codes kept, no other control characters
  bool flowed = false;             // soft line breaks (a line ending in a blank) join
  std::string charset = "CP437";   // the set the text was read in ("UTF-8", "KOI8-R")
  bool charset_named = false;      // the message named it (else its bytes chose it)
  // Kludge lines, hidden unless asked for: those that open the body
  // ("@MSGID: ...", "@TZ: ...", any "@WORD:" line, "AREA:", Ctrl-A lines,
  // shown without the Ctrl-A) and those that close it ("SEEN-BY:",
  // Ctrl-A lines), in UTF-8.
  std::vector<std::string> head_kludges, tail_kludges;
  // Their values the program uses: the message's id and the one it
  // answers ("MSGID", "REPLY"), empty when not given.
  std::string message_id, reply_id;
  bool operator==(const MessageContent&) const = default;
};

// Decodes a message body (the bytes after the header, QWKE kludge lines
// already taken out): the blank fill of the last 128-byte block goes;
// a MIME body (see packet/mime) gives its text part, decoded, and a line
// "[Attachment: name (size bytes)]" for each other part; kludge lines go
// apart (see MessageContent); lines
// end at E3h, or at line feeds in a UTF-8 body or one without a single E3h
// (a carriage return before a line feed goes too); a line is cut at a zero
// byte; a line with two or more '@' is given to `expand`
// (which may be empty). The text is in the set the message names (see
// packet/text_charset); when it names none, UTF-8 when it is valid UTF-8
// with multi-byte sequences, else code page 437. A byte of a UTF-8 body
// that is no part of a valid sequence shows as its code page 437 glyph; a
// byte another set has no character for shows as '?'. Bodies in a set
// other than code page 437 end their lines at line feeds when they have
// any (E3h is a letter there).
MessageContent DecodeMessageContent(std::string_view body, const ExtendedHeader& traits,
                                    const MacroExpander& expand = {});

// The set the To, From and Subject fields of the message are read in (see
// HeaderValueUtf8): the one its text is in when the message named it or
// the text is UTF-8; else unnamed, so that each value goes by its own
// bytes.
TextCharset FieldCharset(const MessageContent& content);

// One line of code page 437 bytes as UTF-8: each byte as the PC screen
// shows it, tabs kept.
std::string Cp437LineToUtf8(std::string_view line);
