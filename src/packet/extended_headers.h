// Extended message headers of today's boards: values longer than the QWK
// header's 25-character To, From and Subject fields, and the mark of a
// UTF-8 message. They come from HEADERS.DAT (sections keyed by the
// hexadecimal offset of a message header in MESSAGES.DAT, each holding
// "Key: value" lines) or from QWKE kludge lines ("To:", "From:",
// "Subject:") at the top of a message's text. Plain readers of outside
// input, from bytes to values: the index scan loads HEADERS.DAT, the
// message text access applies both; fuzz targets call them directly.
//
// What they make of damaged input: unknown keys are ignored; a section
// whose heading has no closing bracket or no hexadecimal number is skipped
// with its lines; a value is cut to kMaxExtendedValue characters; a kludge
// line without a value gives nothing. A section for an offset where no
// header starts is simply never asked for, and a value is used only when
// the header's own field is its beginning (see ExtendedValueFits).
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <string_view>

inline constexpr std::size_t kMaxExtendedValue = 255;

// A message identifier longer than this is no identifier a reply could
// name: it is not taken (cutting it would name another message).
inline constexpr std::size_t kMaxMessageId = 255;
inline constexpr std::size_t kMaxReferences = 1024;

struct ExtendedHeader {
  std::string to, from, subject;  // empty when not given
  bool utf8 = false;              // the text (and these values) are UTF-8
  // "Message-ID" and "In-Reply-To" of HEADERS.DAT: taken only whole, one
  // line of printable characters.
  std::string message_id{}, in_reply_to{};
  // "References": the identifiers of the conversation, oldest first; only
  // the last kMaxReferences characters are kept (the nearest ones).
  std::string references{};
  bool flowed = false;            // "Format: flowed": soft line breaks join
  std::string content_type{};       // "Content-Type", with its parameters
  std::string transfer_encoding{};  // "Content-Transfer-Encoding"
  std::string ftn_charset{};        // "X-FTN-CHRS" (or a CHRS kludge): "CP866 2"
  bool operator==(const ExtendedHeader&) const = default;
};

// HEADERS.DAT is read as it comes, a line at a time, and what it keeps is
// bounded whatever the file holds (an archive may unpack to hundreds of
// megabytes): a line counts only to kHeadersDatLineLimit characters; a
// section is kept only for an offset where a header can start in a
// message file of the given size (a multiple of 128, past the first
// block, inside the file); and sections and values are taken only while
// their bytes stay within the budget. What is left out shows as the
// header's own 25-character fields.
inline constexpr std::size_t kHeadersDatLineLimit = 1024;
inline constexpr std::uint64_t kAnyMessageFileSize = ~std::uint64_t{0};
struct HeadersDatLimits {
  std::uint64_t message_file_size = kAnyMessageFileSize;
  std::size_t budget = 16 * 1024 * 1024;
};

// HEADERS.DAT by header offset.
std::map<std::uint32_t, ExtendedHeader> ParseHeadersDat(std::string_view bytes, const HeadersDatLimits& limits = {});
std::map<std::uint32_t, ExtendedHeader> ReadHeadersDat(std::istream& in, const HeadersDatLimits& limits = {});

// HEADERS.DAT as a reply packet carries it: a "[hex offset]" section for
// each header, in offset order, with a "Key: value" line for each value
// given (To, From, Subject, In-Reply-To, Message-ID, and "Utf8: true"),
// lines ended by CR LF. Whatever the values hold, the file keeps its
// structure: a value is one line (line ends and other control characters
// become "?", blanks at either end go) cut to kMaxExtendedValue
// characters, and a message identifier that is not one printable line of
// at most kMaxMessageId characters is left out. ParseHeadersDat reads back
// what this wrote.
std::string HeadersDatText(const std::map<std::uint32_t, ExtendedHeader>& headers);

// The QWKE kludge lines at the start of a message text (lines ended by E3h
// or a line feed): fills the values found and returns the number of bytes
// they take, with the one empty line that may follow them; 0 when the text
// starts with none.
std::size_t ParseQwkeKludges(std::string_view text, ExtendedHeader& header);

// True when a long value may stand for a header field: the field (its 25
// characters, trailing blanks removed) is the value's beginning, letter
// case ignored. An empty field fits any value; an empty value (none
// given) fits any field.
bool ExtendedValueFits(std::string_view value, std::string_view field);
