// Who answers whom: the links a message carries to the one it replies to.
// Today's boards say it three ways, and a message may use any of them:
// "Message-ID", "In-Reply-To" and "References" in HEADERS.DAT; "@MSGID:"
// and "@REPLY:" kludge lines (or their Ctrl-A forms) at the top of the
// text; and the QWK header's own reference number, which names a message
// number of the same conference. A plain reader of outside input, from
// bytes to values: the reply tree builder calls it for every message of a
// conference, and a fuzz target calls it directly.
//
// What it makes of damaged input: an identifier longer than kMaxMessageId
// or holding control characters is not taken (cut, it would name another
// message); a kludge line is looked for only in the first kLinkScanBytes of
// the text and only whole; at most kMaxParentIds candidates are kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "packet/extended_headers.h"

inline constexpr std::size_t kLinkScanBytes = 4096;
inline constexpr std::size_t kMaxParentIds = 32;

struct MessageLinks {
  std::string id;                    // the message's own identifier, or empty
  std::vector<std::string> parents;  // identifiers it answers, nearest first
  long number = 0;                   // the header's message number
  long reference = 0;                // the header's reference number (0: none)
  int conference = 0;                // the header's conference bytes, low + high * 256
  long long date = 0;                // YYYYMMDDhhmm from the header's date and time; 0 when unreadable
  bool operator==(const MessageLinks&) const = default;
};

// The links of one message: its 128-byte header, its HEADERS.DAT values
// (or none) and the start of its text (the bytes after the header; only
// the first kLinkScanBytes are looked at). HEADERS.DAT comes first: its
// Message-ID over a MSGID kludge, its In-Reply-To and then its References
// (the last named first) before a REPLY kludge.
MessageLinks ParseMessageLinks(const std::uint8_t* header, const ExtendedHeader* headers_dat,
                               std::string_view text_start);

// The pieces, for tests: the kludge lines at the top of a text, and the
// "<id>" tokens of a References value, last first.
void AddKludgeLinks(std::string_view text_start, MessageLinks& links);
std::vector<std::string> ReferenceIds(std::string_view references);

// The header's "MM-DD-YY" date and "HH:MM" time as YYYYMMDDhhmm, the
// years 80 to 99 in the 1900s and the others in the 2000s; 0 when the
// date is no date.
long long HeaderDateKey(const std::uint8_t* header);

// True when a message carries any link a reply tree could use.
bool HasAnyLink(const MessageLinks& links);
