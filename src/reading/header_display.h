// The top of the reader screen: four rows of message header fields and a
// separator row, drawn by ShowHeader in the twelve header colours (slots 0
// to 11) into the current window, which the reader makes screen rows 1 to
// 6. Only the reader calls it.
#pragma once

#include <cstdint>

#include "packet/conference_table.h"
#include "reading/message_text.h"

class Program;

// Header fields, flags and direction of the message at `position` of
// `count`; `conference` supplies the name shown after "Conf:". The read
// status shows "KILLED" for a killed reply only while `slot` is the Replies
// conference. A private message gets its mark (and sound 7 when sounds are
// on) every time the header is drawn.
void ShowHeader(Program& program, const MessageHeader& header, int position, int count,
                const ConferenceRecord& conference, int read_direction, std::uint8_t flags, int slot,
                int last_command);

// The ReadDirection value that means FORWARD; any other is REVERSE.
inline constexpr int kReadForward = 3;
