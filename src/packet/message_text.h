// The message in view: ReadMessage fetches one message from an open message
// file (MESSAGES.DAT, or the reply file for the Replies conference) at the
// byte offset its index gives, fills the caller's 128-byte header and
// decodes the text into CurrentMessage (every line, nothing cut; see
// packet/message_content), refreshing CurrentTo, CurrentFrom,
// MessageConference and MessageLineCount on the way. The
// reader, saving of marked messages and message entry call it; the other
// helpers here serve everything that looks at a message header.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "packet/conference_table.h"
#include "packet/extended_headers.h"
#include "packet/message_content.h"

class Program;
struct PacketSession;

inline constexpr int kHeaderSize = 128;

using MessageHeader = std::array<std::uint8_t, kHeaderSize>;

// The long values of a packet's HEADERS.DAT by the offset of the header
// they belong to.
using PacketLongValues = std::map<std::uint32_t, ExtendedHeader>;

// A message as its file holds it: the header, the long values (the
// packet's HEADERS.DAT values for it, then its QWKE kludge lines) and the
// decoded text (a line with two or more '@' given to the macro expander).
struct StoredMessage {
  MessageHeader header{};
  ExtendedHeader extended;
  MessageContent content;
};

// Reads the message whose header starts at `offset` by the rules below,
// without touching the run state; false only when the position cannot be
// set. `packet` holds the long values of the packet's HEADERS.DAT (used
// only where the header's own fields begin them); `expand` may be empty.
bool ReadStoredMessage(std::istream& file, std::int64_t offset, const PacketLongValues& packet,
                       const MacroExpander& expand, StoredMessage& message);

// The same for a message already in memory: `message.header` filled, and
// `text` the bytes its block count names after the header.
void DecodeStoredMessage(std::string_view text, std::int64_t offset, const PacketLongValues& packet,
                         const MacroExpander& expand, StoredMessage& message);

// Reads the message whose header starts at `offset`: returns the number of
// lines now in CurrentMessage (0 or more), or -1 when the position cannot
// be set ("Seek failed" is written at the cursor and nothing else changes).
// `long_values` are the long values of the file's extended headers (the
// packet's HEADERS.DAT for MESSAGES.DAT, the noted ones for the reply file).
// A header cut short by the end of the file reads as blanks, so an offset
// past the end gives a blank header and no text; text cut short ends
// where the file does. A block count of 0, a negative one or one that is
// not a number gives no text; every block the count names is read.
int ReadMessage(Program& program, std::istream& file, std::int64_t offset, MessageHeader& header,
                const PacketLongValues& long_values);

// True when the text is empty or holds only blanks.
bool IsBlankLine(std::string_view text);

// Reads the 128-byte header at `offset`; whatever the file does not hold
// reads as blanks. False only when the position cannot be set.
bool ReadHeaderAt(std::istream& file, std::int64_t offset, MessageHeader& header);

// The conference record of a conference number; a number without a slot
// in the table gives an empty record.
ConferenceRecord ConferenceRecordOf(const PacketSession& session, int number);

// A header field as the C library would print it with "%N.Ns": the raw
// bytes up to the width, cut at the first zero byte.
std::string RawField(const MessageHeader& header, int offset, int width);

// A text as "%-N.Ns" prints it: cut at a zero byte and at the width, then
// padded with blanks to the width.
std::string LeftAligned(std::string_view text, int width);
// The same for "%N.Ns": the blanks go in front.
std::string RightAligned(std::string_view text, int width);
