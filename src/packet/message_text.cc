#include "packet/message_text.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "packet/extended_headers.h"
#include "packet/macros.h"
#include "packet/message_body.h"
#include "packet/program.h"
#include "packet/qwk_header.h"

namespace {

// Reads up to `size` bytes; what the file does not hold stays as it was.
// The stream is usable again afterwards, positioned after the data read.
void ReadUpTo(std::istream& file, void* buffer, std::size_t size) {
  file.read(static_cast<char*>(buffer), static_cast<std::streamsize>(size));
  if (!file) file.clear();
}

std::string TrimmedName(const MessageHeader& header, int offset) {
  std::string name = RawField(header, offset, qwk::kNameWidth);
  while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
  return name;
}

// The long values HEADERS.DAT holds for the header at `offset`, used only
// where the header's own fields begin them (a section for another file's
// header, or one that lies, gives nothing).
ExtendedHeader PacketExtendedHeader(const PacketLongValues& packet, std::int64_t offset, const MessageHeader& header) {
  ExtendedHeader extended;
  if (offset < 0 || offset > 0xFFFFFFFF) return extended;
  const auto found = packet.find(static_cast<std::uint32_t>(offset));
  if (found == packet.end()) return extended;
  const ExtendedHeader& given = found->second;
  auto field = [&header](int at) { return RawField(header, at, qwk::kNameWidth); };
  if (!ExtendedValueFits(given.to, field(qwk::kTo)) || !ExtendedValueFits(given.from, field(qwk::kFrom)) ||
      !ExtendedValueFits(given.subject, field(qwk::kSubject))) {
    return extended;
  }
  return given;
}

// The text decoded: QWKE kludge lines taken out into the message's
// extended values first.
MessageContent DecodeBody(std::string_view body, ExtendedHeader& extended, const MacroExpander& expand) {
  ExtendedHeader kludges;
  body.remove_prefix(ParseQwkeKludges(body, kludges));
  for (auto [value, kludge] : {std::pair{&extended.to, &kludges.to}, std::pair{&extended.from, &kludges.from},
                               std::pair{&extended.subject, &kludges.subject}}) {
    if (!kludge->empty()) *value = *kludge;
  }
  MessageContent content = DecodeMessageContent(body, extended, expand);
  // The header's own fields follow the text: UTF-8 values in a UTF-8 text.
  extended.utf8 = content.charset == "UTF-8";
  return content;
}

// Reads up to `size` bytes in pieces, so a block count that lies about a
// short file costs no more memory than the file holds.
std::string ReadText(std::istream& file, std::size_t size) {
  constexpr std::size_t kPiece = 64 * 1024;
  std::string text;
  while (text.size() < size) {
    const std::size_t want = std::min(kPiece, size - text.size());
    const std::size_t had = text.size();
    text.resize(had + want);
    file.read(text.data() + had, static_cast<std::streamsize>(want));
    const auto got = static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0));
    text.resize(had + got);
    if (got < want) {
      file.clear();
      break;
    }
  }
  return text;
}

}  // namespace

bool IsBlankLine(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

std::string RawField(const MessageHeader& header, int offset, int width) {
  const char* start = reinterpret_cast<const char*>(header.data()) + offset;
  return std::string(start, strnlen(start, static_cast<std::size_t>(width)));
}

std::string LeftAligned(std::string_view text, int width) {
  std::string aligned(text.substr(0, std::min(text.find('\0'), static_cast<std::size_t>(width))));
  aligned.resize(static_cast<std::size_t>(width), ' ');
  return aligned;
}

std::string RightAligned(std::string_view text, int width) {
  std::string cut(text.substr(0, std::min(text.find('\0'), static_cast<std::size_t>(width))));
  return std::string(static_cast<std::size_t>(width) - cut.size(), ' ') + cut;
}

bool ReadHeaderAt(std::istream& file, std::int64_t offset, MessageHeader& header) {
  file.clear();
  file.seekg(offset);
  if (!file) {
    file.clear();
    return false;
  }
  header.fill(' ');
  ReadUpTo(file, header.data(), header.size());
  return true;
}

ConferenceRecord ConferenceRecordOf(const PacketSession& session, int number) {
  if (number < 0 || number >= static_cast<int>(session.ConferenceTable.size())) return ConferenceRecord{};
  return session.ConferenceTable[number];
}

void DecodeStoredMessage(std::string_view text, std::int64_t offset, const PacketLongValues& packet,
                         const MacroExpander& expand, StoredMessage& message) {
  message.extended = PacketExtendedHeader(packet, offset, message.header);
  message.content = DecodeBody(text, message.extended, expand);
}

bool ReadStoredMessage(std::istream& file, std::int64_t offset, const PacketLongValues& packet,
                       const MacroExpander& expand, StoredMessage& message) {
  if (!ReadHeaderAt(file, offset, message.header)) return false;
  const long blocks = std::max(HeaderBlockCount(message.header.data()) - 1, 0L);
  const std::string text = ReadText(file, static_cast<std::size_t>(blocks) * kBlockSize);
  DecodeStoredMessage(text, offset, packet, expand, message);
  return true;
}

int ReadMessage(Program& program, std::istream& file, std::int64_t offset, MessageHeader& header,
                const PacketLongValues& long_values) {
  // A macro's value may be longer than the macro: the line grows with it.
  const MacroExpander expand = [&program](std::string& line) { ExpandMacros(program, line, line.size() + 1024); };
  StoredMessage message;
  if (!ReadStoredMessage(file, offset, long_values, expand, message)) {
    program.console.Put("Seek failed\r\n");
    return -1;
  }

  header = message.header;
  program.CurrentTo = TrimmedName(header, qwk::kTo);
  program.CurrentFrom = TrimmedName(header, qwk::kFrom);
  program.MessageConference = ConferenceOfHeader(program, header[qwk::kConference], header[qwk::kConference + 1]);
  program.CurrentExtended = message.extended;
  program.CurrentMessage = std::move(message.content);
  program.MessageLineCount = static_cast<int>(program.CurrentMessage.lines.size());
  return program.MessageLineCount;
}
