#include "reading/message_text.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/program.h"
#include "packet/extended_headers.h"
#include "packet/macros.h"
#include "packet/message_body.h"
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

int AtSignCount(std::string_view text) { return static_cast<int>(std::count(text.begin(), text.end(), '@')); }

// Splits a text at the QWK line end into lines.
class LineSplitter {
 public:
  explicit LineSplitter(const MacroExpander& expand) : expand_(expand) {}

  void Split(const char* text, int size) {
    for (int p = 0; p < size; ++p) {
      char c = text[p];
      if (c == qwk::kLineEnd) {
        Store(FinishLine());
        column_ = 0;
      } else {
        if (column_ < kMaxLineLength) line_[column_] = c;
        ++column_;
      }
    }
    // The last line counts only when it holds more than blanks: the padding
    // of the last block, or nothing after a final line end, is no line.
    std::string_view last = FinishLine();
    if (!IsBlankLine(last)) Store(last);
  }

  std::vector<std::string> TakeLines() { return std::move(lines_); }

 private:
  // The current line, cut at 80 characters (and at a zero byte, where a C
  // string would end), with the user information macros filled in.
  std::string_view FinishLine() {
    int length = std::min(column_, kMaxLineLength);
    std::string_view line(line_, strnlen(line_, static_cast<std::size_t>(length)));
    if (AtSignCount(line) < 2) return line;
    expanded_.assign(line);
    if (expand_) expand_(expanded_);
    if (expanded_.size() > static_cast<std::size_t>(kMaxLineLength)) expanded_.resize(kMaxLineLength);
    return expanded_;
  }

  // Lines past the table's 200 slots are dropped.
  void Store(std::string_view line) {
    if (lines_.size() < static_cast<std::size_t>(kTextLineCount)) lines_.emplace_back(line);
  }

  const MacroExpander& expand_;
  char line_[kMaxLineLength] = {};
  int column_ = 0;
  std::vector<std::string> lines_;
  std::string expanded_;
};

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

// The text as the line splitter takes it: QWKE kludge lines taken out into
// the message's extended values, a UTF-8 or line-feed body brought to code
// page 437 and E3h line ends. A body of code page 437 with E3h line ends
// and no Ctrl-A codes comes out as it went in.
std::string BodyForSplitting(std::string_view body, ExtendedHeader& extended) {
  ExtendedHeader kludges;
  body.remove_prefix(ParseQwkeKludges(body, kludges));
  for (auto [value, kludge] : {std::pair{&extended.to, &kludges.to}, std::pair{&extended.from, &kludges.from},
                               std::pair{&extended.subject, &kludges.subject}}) {
    if (!kludge->empty()) *value = *kludge;
  }
  const std::size_t last = body.find_last_not_of(' ');
  const bool utf8 = extended.utf8 || LooksLikeUtf8(body.substr(0, last == std::string_view::npos ? 0 : last + 1));
  extended.utf8 = utf8;
  return NormalizeMessageBody(body, utf8);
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

ConferenceRecord ConferenceRecordOf(const Program& program, int number) {
  if (number < 0 || number >= static_cast<int>(program.ConferenceTable.size())) return ConferenceRecord{};
  return program.ConferenceTable[number];
}

bool ReadStoredMessage(std::istream& file, std::int64_t offset, const PacketLongValues& packet,
                       const MacroExpander& expand, StoredMessage& message) {
  if (!ReadHeaderAt(file, offset, message.header)) return false;
  long blocks = HeaderBlockCount(message.header.data()) - 1;
  blocks = std::clamp(blocks, 0L, static_cast<long>(kMaxTextBlocks));
  std::string text(static_cast<std::size_t>(blocks) * kBlockSize, ' ');
  ReadUpTo(file, text.data(), text.size());

  message.extended = PacketExtendedHeader(packet, offset, message.header);
  const std::string body = BodyForSplitting(text, message.extended);
  LineSplitter splitter(expand);
  splitter.Split(body.data(), static_cast<int>(body.size()));
  message.lines = splitter.TakeLines();
  return true;
}

int ReadMessage(Program& program, std::istream& file, std::int64_t offset, MessageHeader& header) {
  const MacroExpander expand = [&program](std::string& line) { ExpandMacros(program, line, kMaxLineLength); };
  StoredMessage message;
  if (!ReadStoredMessage(file, offset, program.ExtendedHeaders, expand, message)) {
    program.console.Put("Seek failed\r\n");
    return -1;
  }

  header = message.header;
  program.CurrentTo = TrimmedName(header, qwk::kTo);
  program.CurrentFrom = TrimmedName(header, qwk::kFrom);
  program.MessageConference = ConferenceOfHeader(program, header[qwk::kConference], header[qwk::kConference + 1]);
  program.CurrentExtended = message.extended;
  std::copy(message.lines.begin(), message.lines.end(), program.TextLines.begin());
  program.MessageLineCount = static_cast<int>(message.lines.size());
  return program.MessageLineCount;
}
