// The top of the reader screen: four rows of message header fields and a
// separator row, drawn by ShowHeader in the twelve header colours (kHeaderLabels
// to kHeaderCount) into the current window. A To, From or Subject too long for its
// place, or a conference name too long for its row, makes the header grow
// by the rows it needs; HeaderHeight says how many rows that is, so the
// reader gives the header rows 1 to HeaderHeight + 1 and the text the rows
// below. Only the reader calls them.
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

// ShowHeader on the screen's top rows, then the window set to the rows
// below the header's separator in the message text's colour, where the
// text goes; returns the first of those rows.
int ShowHeaderAboveText(Program& program, const MessageHeader& header, int position, int count,
                        const ConferenceRecord& conference, int read_direction, std::uint8_t flags, int slot,
                        int last_command);

// The rows the header of this message takes, its separator row included:
// 5 when every value fits its classic place.
int HeaderHeight(const Program& program, const MessageHeader& header, const ConferenceRecord& conference);

// The ReadDirection value that means FORWARD; any other is REVERSE.
inline constexpr int kReadForward = 3;
