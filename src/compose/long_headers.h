// Long To, From and Subject values in the user's own messages. A board
// that speaks QWKE takes values longer than the header's 25-character
// fields from kludge lines ("To: ", "From: ", "Subject: ") at the top of a
// message's text; other boards get the 25-character fields only. Message
// entry asks whether the board takes them, gathers the long values of the
// message answered, and puts the kludge lines before the text; the header
// form lets the user see and edit a long subject.
//
// Whether the board takes them is decided from what it says in the packet,
// never guessed: the packet carries "TOREADER.EXT" (the file only QWKE
// doors write), or its "DOOR.ID" lists "CONTROLTYPE = QWKE". A DOOR.ID that
// lists the classic control types only, or a HEADERS.DAT alone, does not
// say that replies may carry long values.
#pragma once

#include <string>
#include <string_view>

#include "packet/extended_headers.h"
#include "packet/message_text.h"

class Program;

// True when the first messages of a message file (its first bytes, as
// far as they go) begin with QWKE kludge lines: the board writes them, so
// it reads them.
bool MessagesCarryKludges(std::string_view message_file_head);
// The same for MESSAGES.DAT in the work directory.
bool PacketMessagesCarryKludges();
// True when a DOOR.ID's lines say the door takes QWKE kludge lines.
bool DoorIdAcceptsLongHeaders(std::string_view door_id);
// True when the packet in the work directory says so (TOREADER.EXT or
// DOOR.ID).
bool BoardAcceptsLongHeaders();

// The long values of the message in view that a reply carries, in code
// page 437: for a reply To is the message's From (its To for one of the
// user's own replies) and Subject its Subject; only values longer than the
// 25-character field and begun by it are kept.
ExtendedHeader ReplyLongValues(const Program& program, const MessageHeader& given);

// The value to keep when a form field shows `shown` for `long_value`: the
// long value while the field still shows its beginning (letter case
// ignored), else the field's own text when that is longer than 25
// characters, else nothing.
std::string KeptLongValue(const std::string& long_value, const std::string& shown, std::size_t field_width);

// The kludge lines for the values longer than 25 characters, each ended by
// E3h, then one empty line; "" when there is none.
std::string LongHeaderLines(const ExtendedHeader& values);
