/*
 * Searches the packet's conferences for a pattern in subjects, names or message text.
 * SearchMessages asks SearchSlots which slots to search, loads each slot's index offsets, maps its
 * message file and fetches its long header values. It then reads each message's header and text
 * blocks with MessageAt and tests them with MessageMatches. A slot whose index or message file
 * cannot be opened is passed over without a report. A progress callback, when given, is asked
 * before every message and can stop the search, keeping the hits found so far.
 */
#include "reading/message_search.h"

#include <algorithm>

#include "packet/indexes.h"
#include "packet/message_body.h"
#include "packet/program.h"
#include "packet/qwk_header.h"
#include "packet/reply_headers.h"
#include "platform/cp437.h"
#include "platform/mapped_file.h"
#include "reading/reader_state.h"
#include "ui/text_codes.h"

namespace {

// A header value as the reader shows it, in UTF-8: the long value where
// the header's field begins it, else the field.
std::string ValueText(const MessageHeader& header, int offset, const std::string& long_value, bool utf8) {
  // The long value is used only when ExtendedValueFits accepts it for this field; otherwise the
  // fixed-width header field is shown.
  const std::string field = HeaderField(header.data(), offset, qwk::kNameWidth);
  if (!long_value.empty() && ExtendedValueFits(long_value, field)) {
    return Cp437ToUtf8(HeaderValueText(long_value, utf8));
  }
  return Cp437ToUtf8(field);
}

// True when the raw bytes do not show the characters the reader shows:
// a MIME body, a set other than code page 437 and UTF-8, Ctrl-A codes.
bool HidesItsText(const ExtendedHeader& traits, std::string_view text) {
  // When any of these is set, the raw bytes differ from the decoded lines, so the raw check cannot
  // rule a message out.
  return !traits.content_type.empty() || !traits.transfer_encoding.empty() || !traits.ftn_charset.empty() ||
         text.find('\x01') != std::string_view::npos;
}

bool TextMatches(const SearchPattern& pattern, const MessageHeader& header, std::string_view text,
                 std::uint32_t offset, const PacketLongValues& packet, const ExtendedHeader& traits) {
  // MayBeIn is a cheap test on the raw bytes. The message is decoded only when that test passes,
  // or when the raw bytes cannot be trusted.
  if (!HidesItsText(traits, text) && !pattern.MayBeIn(text)) return false;
  StoredMessage message;
  message.header = header;
  DecodeStoredMessage(text, offset, packet, {}, message);
  // The text as shown: the codes that colour it are no part of a word.
  return std::any_of(message.content.lines.begin(), message.content.lines.end(), [&pattern](const std::string& line) {
    // Codes are stripped only from lines that may hold them, so most lines are tested as they are.
    return pattern.FoundIn(MayHoldTextCodes(line) ? WithoutTextCodes(line) : line);
  });
}

const ExtendedHeader& TraitsAt(const PacketLongValues& packet, std::uint32_t offset) {
  // A static empty header is returned for offsets with no long values, so the reference stays
  // valid after the call.
  static const ExtendedHeader kNone;
  const auto found = packet.find(offset);
  return found == packet.end() ? kNone : found->second;
}

// The header and text of the message at `offset` in the mapped file; false
// when no header starts there.
bool MessageAt(std::string_view file, std::uint32_t offset, MessageHeader& header, std::string_view& text) {
  // The checks avoid unsigned underflow. For a 1000-byte file, offset 900 leaves 100 bytes, fewer
  // than a 128-byte header, so the result is false.
  if (offset > file.size() || file.size() - offset < static_cast<std::size_t>(kHeaderSize)) return false;
  std::copy_n(file.data() + offset, kHeaderSize, reinterpret_cast<char*>(header.data()));
  // The block count includes the header block. Counts of 1 or less give no text. substr stops at
  // the end of the file, so an oversized count yields only the bytes that exist.
  const auto blocks = static_cast<std::size_t>(std::max(HeaderBlockCount(header.data()) - 1, 0L));
  text = file.substr(offset + kHeaderSize, blocks * kBlockSize);
  return true;
}

}  // namespace

bool MessageMatches(const SearchPattern& pattern, const SearchFields& fields, const MessageHeader& header,
                    std::string_view text, std::uint32_t offset, const PacketLongValues& packet) {
  // An empty pattern matches nothing.
  if (pattern.Empty()) return false;
  const ExtendedHeader& traits = TraitsAt(packet, offset);
  // Subject first, then names, then text: the first field that matches returns, so the text is
  // decoded only when the cheaper fields fail.
  if (fields.subject && pattern.FoundIn(ValueText(header, qwk::kSubject, traits.subject, traits.utf8))) return true;
  if (fields.names && (pattern.FoundIn(ValueText(header, qwk::kFrom, traits.from, traits.utf8)) ||
                       pattern.FoundIn(ValueText(header, qwk::kTo, traits.to, traits.utf8)))) {
    return true;
  }
  return fields.text && TextMatches(pattern, header, text, offset, packet, traits);
}

std::vector<int> SearchSlots(const PacketSession& session, const SearchRequest& request) {
  // The single-slot places return their slot without checking its count. SearchMessages skips a
  // slot with a count of zero.
  switch (request.place) {
    case SearchPlace::kConference:
      return {request.conference};
    case SearchPlace::kPersonal:
      return {session.PersonalConference};
    case SearchPlace::kReplies:
      return {session.RepliesConference};
    case SearchPlace::kAllConferences:
      break;
  }
  std::vector<int> slots;
  // Slot numbers stop at kHighestConferenceNumber or the end of the table, whichever comes first.
  // Only slots holding messages are searched.
  const int last = std::min(kHighestConferenceNumber, static_cast<int>(session.ConferenceTable.size()) - 1);
  for (int slot = 0; slot <= last; ++slot) {
    if (session.ConferenceTable[slot].message_count > 0) slots.push_back(slot);
  }
  return slots;
}

SearchResult SearchMessages(const Program& program, const std::string& bbs_id, const SearchRequest& request,
                            const SearchProgress& progress) {
  SearchResult result;
  const SearchPattern pattern(request.text);
  if (pattern.Empty()) return result;
  const std::vector<int> slots = SearchSlots(program, request);
  std::size_t total = 0, done = 0;
  for (int slot : slots) total += static_cast<std::size_t>(ReaderMessageCount(program, slot));

  for (int slot : slots) {
    const int count = ReaderMessageCount(program, slot);
    if (count == 0) continue;
    std::vector<std::uint32_t> offsets;
    if (!LoadIndexOffsets(program, IndexFileName(program, slot), count, offsets)) continue;
    MappedFile file;
    if (!file.Open(MessageFilePath(program, slot, bbs_id))) continue;
    PacketLongValues noted;
    // `noted` is declared beside its use because the returned reference may refer to it.
    const PacketLongValues& long_values = SlotLongValues(program, slot, bbs_id, noted);
    for (int i = 0; i < count; ++i, ++done) {
      // When progress returns false, the hits so far are returned with `stopped` set.
      if (progress && !progress(done, total)) {
        result.stopped = true;
        return result;
      }
      MessageHeader header;
      std::string_view text;
      if (!MessageAt(file.bytes(), offsets[i], header, text)) continue;
      if (MessageMatches(pattern, request.fields, header, text, offsets[i], long_values)) {
        // A hit records the slot, the position in the index, the file offset and the header.
        result.hits.push_back({slot, i, offsets[i], header});
      }
    }
  }
  return result;
}
