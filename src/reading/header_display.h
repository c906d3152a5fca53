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
#include "packet/extended_headers.h"
#include "packet/message_text.h"
#include "packet/text_charset.h"

class Program;
struct Screen;

// The ReadDirection value that means FORWARD; any other is REVERSE.
inline constexpr int kReadForward = 3;

// One message's header as the header rows show it: the names and subject
// read in `charset`, a long value standing in for the header's own 25
// characters; `conference` supplies the name shown after "Conf:"; the
// message is at `position` of `count`. The read status shows "KILLED" for
// a killed reply only in the Replies conference.
struct HeaderView {
  MessageHeader header{};
  ExtendedHeader long_values;
  TextCharset charset;
  bool from_first = false;  // a TomCat! packet lists From above To
  ConferenceRecord conference;
  int conference_number = 0;
  int position = 0;
  int count = 0;
  int read_direction = kReadForward;
  std::uint8_t flags = 0;
  bool in_replies = false;
  int last_command = '+';
};

// The view of the message in view: its long values, its text set, the
// conference it was counted in and the packet's door, with `header` and
// `conference`; the reading's place is left for the caller to fill.
HeaderView MessageInViewHeader(const Program& program, const MessageHeader& header,
                               const ConferenceRecord& conference);

// The header fields, flags and direction into the current window. A
// private message gets its mark (and sound 7 when sounds are on) every
// time the header is drawn.
void ShowHeader(Screen& screen, const HeaderView& view);

// ShowHeader on the screen's top rows, then the window set to the rows
// below the header's separator in the message text's colour, where the
// text goes; returns the first of those rows.
int ShowHeaderAboveText(Screen& screen, const HeaderView& view);

// The rows the header of this message takes, its separator row included:
// 5 when every value fits its classic place.
int HeaderHeight(const HeaderView& view);
