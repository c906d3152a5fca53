/*
 * Turns a QWK message's header bytes, its optional HEADERS.DAT values and the top of its text into
 * a MessageLinks value. ParseMessageLinks reads the header's number, reference, conference and
 * date first, then takes identifiers from HEADERS.DAT and only then from kludge lines. An earlier
 * source therefore wins for the message's own id and stands earlier among the parents. Every
 * identifier passes UsableId, and AddParent keeps the parent list free of duplicates and at most
 * kMaxParentIds long.
 */
#include "packet/message_links.h"

#include <algorithm>

#include "packet/qwk_header.h"
#include "platform/byte_order.h"

namespace {

constexpr char kCtrlA = '\x01';

// DEL counts as a control character along with everything below a blank.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; }

// Carriage returns are dropped only at the end, so a kludge line ended by CR LF loses its CR here.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// An identifier is taken whole or not at all.
bool UsableId(std::string_view id) {
  return !id.empty() && id.size() <= kMaxMessageId && std::none_of(id.begin(), id.end(), IsControl);
}

void AddParent(MessageLinks& links, std::string_view id) {
  // Once the list is full, later candidates are dropped, so the nearest ones kept are those added
  // first.
  if (!UsableId(id) || links.parents.size() >= kMaxParentIds) return;
  // A duplicate keeps its first place: an In-Reply-To also named in References stays in front.
  if (std::find(links.parents.begin(), links.parents.end(), id) != links.parents.end()) return;
  links.parents.emplace_back(id);
}

// Only upper-case letters count, so "@msgid:" is no kludge and ends the scan as text.
bool IsWordCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'; }

// "@WORD:" or Ctrl-A "WORD:" (the name after the mark), else empty.
std::string_view KludgeName(std::string_view line) {
  if (line.empty() || (line[0] != '@' && line[0] != kCtrlA)) return {};
  std::size_t at = 1;
  while (at < line.size() && IsWordCharacter(line[at])) ++at;
  // The name needs at least one character and must be followed directly by a colon; "@ MSGID:" or
  // "@MSGID" alone give nothing.
  if (at == 1 || at >= line.size() || line[at] != ':') return {};
  return line.substr(1, at - 1);
}

// The QWKE lines that may stand above the kludges: "To:", "From:",
// "Subject:" (any case).
bool IsQwkeLine(std::string_view line) {
  for (std::string_view key : {"to:", "from:", "subject:"}) {
    if (line.size() < key.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < key.size() && same; ++i) {
      // Setting bit 0x20 lowers ASCII capitals and leaves ':' as it is, so "SUBJECT:" matches;
      // only the prefix is compared.
      same = static_cast<char>(line[i] | 0x20) == key[i];
    }
    if (same) return true;
  }
  return false;
}

// The value of `count` digits at `at`, or -1 when one is no digit.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
  // The caller keeps at + count inside the text: the date view is 8 bytes and the time view 5.
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

long long HeaderDateKey(const std::uint8_t* header) {
  const std::string_view date(reinterpret_cast<const char*>(header) + qwk::kDate, 8);
  const std::string_view time(reinterpret_cast<const char*>(header) + qwk::kTime, 5);
  const int month = Digits(date, 0, 2), day = Digits(date, 3, 2), year = Digits(date, 6, 2);
  // Only the date must be digits and in range; day 31 is accepted in any month.
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < 0) return 0;
  // An unreadable hour or minute counts as 0 rather than voiding the date.
  const int hour = std::max(Digits(time, 0, 2), 0), minute = std::max(Digits(time, 3, 2), 0);
  const long long full_year = year >= 80 ? 1900 + year : 2000 + year;
  // For "12-31-99" and "23:59": ((1999 * 100 + 12) * 100 + 31) * 10000 + 2359 = 199912312359.
  return ((full_year * 100 + month) * 100 + day) * 10000LL + hour * 100 + minute;
}

void AddKludgeLinks(std::string_view text_start, MessageLinks& links) {
  std::string_view text = text_start.substr(0, std::min(text_start.size(), kLinkScanBytes));
  while (!text.empty()) {
    // Both the QWK line end 0xE3 and a line feed end a line.
    const std::size_t end = text.find_first_of("\xE3\n");
    if (end == std::string_view::npos) return;  // only whole lines count
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    const std::string_view name = KludgeName(line);
    if (name.empty()) {
      // Blank lines and QWKE To/From/Subject lines may stand between the kludges; any other line
      // ends the scan.
      if (IsQwkeLine(line) || Trimmed(line).empty()) continue;
      return;  // the text proper begins
    }
    // The value starts after the mark, the name and the colon, hence the + 2.
    const std::string_view value = Trimmed(line.substr(name.size() + 2));
    // Only the first usable MSGID is taken, and none once HEADERS.DAT has given an id.
    if (name == "MSGID" && links.id.empty() && UsableId(value)) links.id = value;
    if (name == "REPLY") AddParent(links, value);
  }
}

std::vector<std::string> ReferenceIds(std::string_view references) {
  std::vector<std::string> ids;
  std::size_t at = 0;
  while ((at = references.find('<', at)) != std::string_view::npos) {
    const std::size_t close = references.find('>', at);
    if (close == std::string_view::npos) break;
    // The angle brackets stay part of the identifier; a "<" with no later ">" ends the search.
    const std::string_view id = references.substr(at, close - at + 1);
    if (UsableId(id)) ids.emplace_back(id);
    at = close + 1;
  }
  // Reversed so the last reference, the nearest ancestor, comes first: "<1@B> <2@B>" gives
  // "<2@B>", "<1@B>".
  std::reverse(ids.begin(), ids.end());
  return ids;
}

MessageLinks ParseMessageLinks(const std::uint8_t* header, const ExtendedHeader* headers_dat,
                               std::string_view text_start) {
  MessageLinks links;
  const auto field = [header](int offset, int width) {
    return std::string_view(reinterpret_cast<const char*>(header) + offset, static_cast<std::size_t>(width));
  };
  links.number = LeadingNumber(field(qwk::kNumber, 7));
  // A negative reference is treated as none.
  links.reference = std::max(0L, LeadingNumber(field(qwk::kReference, 8)));
  links.conference = LittleEndian16(header + qwk::kConference);
  links.date = HeaderDateKey(header);
  if (headers_dat != nullptr) {
    if (UsableId(headers_dat->message_id)) links.id = headers_dat->message_id;
    AddParent(links, headers_dat->in_reply_to);
    for (const std::string& id : ReferenceIds(headers_dat->references)) AddParent(links, id);
  }
  AddKludgeLinks(text_start, links);
  return links;
}

// An own id alone is no link: only parents or a nonzero reference number count.
bool HasAnyLink(const MessageLinks& links) { return !links.parents.empty() || links.reference != 0; }
