/*
 * Decides from the packet's files whether the board takes QWKE kludge lines, derives the long To
 * and Subject a reply inherits, chooses which long value survives an edit in the form, and writes
 * the kludge lines. MessagesCarryKludges walks the message file message by message, stepping by
 * each header's block count. BoardAcceptsLongHeaders looks for TOREADER.EXT before it reads
 * DOOR.ID. LongValue serves ReplyLongValues only.
 */
#include "compose/long_headers.h"

#include <algorithm>
#include <array>

#include "packet/door_id.h"
#include "packet/message_body.h"
#include "packet/program.h"
#include "packet/qwk_header.h"
#include "platform/dos_files.h"
#include "platform/trimming.h"

namespace {

constexpr std::size_t kFieldWidth = qwk::kNameWidth;
constexpr char kLineEnd = '\xE3';

// Only ASCII a to z are upper-cased; other code page 437 letters compare as they stand.
char Folded(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string FoldedText(std::string_view text) {
  std::string folded(text);
  std::transform(folded.begin(), folded.end(), folded.begin(), Folded);
  return folded;
}

// A value of the message in view as a reply carries it: code page 437, one
// line, no QWK line end inside; nothing unless it is long and the header's
// field begins it.
std::string LongValue(const std::string& value, bool utf8, const MessageHeader& header, int offset) {
  std::string text = TrimmedRight(HeaderValueText(value, utf8));
  std::replace(text.begin(), text.end(), kLineEnd, '?');
  // A value of 25 characters or fewer fits the header field itself, so it carries no long value.
  if (text.size() <= kFieldWidth) return "";
  // The field is read raw at its offset, all 25 bytes with their padding, then converted the same
  // way as the value before the two are compared.
  const std::string field(reinterpret_cast<const char*>(header.data()) + offset, kFieldWidth);
  const std::string shown = HeaderValueText(field, utf8);
  return ExtendedValueFits(text, shown) ? text : "";
}

}  // namespace

bool MessagesCarryKludges(std::string_view head) {
  // The walk starts one block in, skipping the file's first block, which is the packet header
  // under QWK rather than a message.
  std::size_t at = kBlockSize;
  // A message's header block must lie wholly within the head read, or the walk ends.
  while (head.size() >= at + kBlockSize) {
    const long blocks = HeaderBlockCount(reinterpret_cast<const std::uint8_t*>(head.data() + at));
    // The count includes the header block, so a count below 1 is impossible; without this stop a
    // count of 0 would leave `at` unchanged and loop forever.
    if (blocks < 1) return false;
    // The end is clipped to the head, so a message cut off by the 256 KB read is parsed as far as
    // it goes. With a count of 3, the text is the two blocks after the header.
    const std::size_t end = std::min(head.size(), at + static_cast<std::size_t>(blocks) * kBlockSize);
    ExtendedHeader kludges;
    // A kludge in any message scanned is enough; the first one found ends the walk.
    if (ParseQwkeKludges(head.substr(at + kBlockSize, end - at - kBlockSize), kludges) > 0) return true;
    at = end;
  }
  return false;
}

bool PacketMessagesCarryKludges() {
  // The first messages tell; a quarter megabyte holds dozens of them.
  constexpr std::size_t kLookedAt = 256 * 1024;
  std::string head;
  bool whole = false;
  // A head cut off at the limit is still examined; the `whole` flag is not consulted.
  return ReadFileHead(ResolveFileName("MESSAGES.DAT"), kLookedAt, head, whole) && MessagesCarryKludges(head);
}

bool DoorIdAcceptsLongHeaders(std::string_view door_id) { return DoorIdAccepts(ParseDoorId(door_id), "QWKE"); }

bool BoardAcceptsLongHeaders() {
  if (FileExists("TOREADER.EXT")) return true;
  // A door's identification is a few lines; the first 64 KB say it all.
  constexpr std::size_t kDoorIdLimit = 64 * 1024;
  std::string door_id;
  bool whole = false;
  return ReadFileHead(ResolveFileName("DOOR.ID"), kDoorIdLimit, door_id, whole) && DoorIdAcceptsLongHeaders(door_id);
}

ExtendedHeader ReplyLongValues(const Program& program, const MessageHeader& given) {
  const ExtendedHeader& shown = program.CurrentExtended;
  // In the replies conference the message in view is the user's own reply, so its To carries over;
  // otherwise its sender becomes the recipient.
  const bool own_reply = program.CurrentConference == program.RepliesConference;
  ExtendedHeader values;
  values.to = own_reply ? LongValue(shown.to, shown.utf8, given, qwk::kTo)
                        : LongValue(shown.from, shown.utf8, given, qwk::kFrom);
  values.subject = LongValue(shown.subject, shown.utf8, given, qwk::kSubject);
  return values;
}

std::string KeptLongValue(const std::string& long_value, const std::string& shown, std::size_t field_width) {
  const std::string field = TrimmedRight(shown);
  const std::string beginning = TrimmedRight(long_value.substr(0, field_width));
  // Both sides are trimmed and case-folded, so a field the form upper-cased still counts as the
  // long value's beginning. An empty long value never matches here.
  if (!long_value.empty() && FoldedText(field) == FoldedText(beginning)) return long_value;
  // Whatever `field_width` is, the user's own text is kept only when it is longer than 25
  // characters.
  return field.size() > kFieldWidth ? field : "";
}

std::string LongHeaderLines(const ExtendedHeader& values) {
  std::string lines;
  const std::array<std::pair<const char*, const std::string*>, 3> kludges = {
      {{"To: ", &values.to}, {"From: ", &values.from}, {"Subject: ", &values.subject}}};
  for (const auto& [key, value] : kludges) {
    // Values of exactly 25 characters get no line, and a longer value is cut at kMaxExtendedValue
    // characters.
    if (value->size() > kFieldWidth) lines += key + value->substr(0, kMaxExtendedValue) + kLineEnd;
  }
  // The second E3h is the empty line that parts the kludges from the message text.
  return lines.empty() ? lines : lines + kLineEnd;
}
