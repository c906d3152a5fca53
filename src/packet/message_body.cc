#include "packet/message_body.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/cp437.h"
#include "platform/unicode_text.h"

namespace {

constexpr char kLineEnd = '\xE3';
constexpr char kCtrlA = '\x01';

// The code point of a valid multi-byte UTF-8 sequence at `at` and its
// length; nothing when none starts there.
std::optional<char32_t> DecodeSequence(std::string_view bytes, std::size_t at, std::size_t& length) {
  std::size_t next = at;
  const std::optional<char32_t> code_point = DecodeUtf8(bytes, next);
  if (code_point) length = next - at;
  return code_point;
}

}  // namespace

std::string NormalizeMessageBody(std::string_view bytes, bool utf8) {
  // A body without a single E3h ends its lines in line feeds; in a UTF-8
  // body E3h is the lead byte of many characters, so only line feeds count.
  const bool line_feeds = utf8 || bytes.find(kLineEnd) == std::string_view::npos;
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const char c = bytes[at];
    std::size_t length = 0;
    if (utf8 && static_cast<std::uint8_t>(c) >= 0x80) {
      if (std::optional<char32_t> code_point = DecodeSequence(bytes, at, length)) {
        const std::optional<std::uint8_t> glyph = UnicodeToCp437(*code_point);
        // Code page 437's pi is the QWK line end: it cannot stand in a line.
        text.push_back(glyph && *glyph != static_cast<std::uint8_t>(kLineEnd) ? static_cast<char>(*glyph) : '?');
        at += length;
        continue;
      }
    }
    if (c == kCtrlA && at + 1 < bytes.size() && bytes[at + 1] > ' ' && bytes[at + 1] < '\x7F') {
      at += 2;  // a colour or control code: the code letter goes too
      continue;
    }
    if (line_feeds && c == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') {
      ++at;
      continue;
    }
    text.push_back(line_feeds && c == '\n' ? kLineEnd : c);
    ++at;
  }
  return text;
}

namespace {

// Valid UTF-8 up to a last sequence the field's end may have cut.
bool IsUtf8UpToCut(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const auto lead = static_cast<std::uint8_t>(bytes[at]);
    if (lead < 0x80) {
      ++at;
      continue;
    }
    std::size_t length = 0;
    if (DecodeSequence(bytes, at, length)) {
      at += length;
      continue;
    }
    // A lead byte whose continuation bytes all stand but run past the end.
    const std::size_t needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (needed == 0 || at + needed <= bytes.size()) return false;
    for (std::size_t i = at + 1; i < bytes.size(); ++i) {
      if (!IsUtf8Continuation(bytes[i])) return false;
    }
    return true;
  }
  return true;
}

char Glyph(char32_t code_point) {
  const std::optional<std::uint8_t> glyph = UnicodeToCp437(code_point);
  return glyph && *glyph != static_cast<std::uint8_t>(kLineEnd) ? static_cast<char>(*glyph) : '?';
}

// The characters of a header value read as UTF-8 (Latin-1 where it is not
// valid UTF-8), each given to `take` as a code point; a control character
// is given as '?', so the value stays one line. A sequence the field's end
// cut ends the value.
template <typename Take>
void ForEachUtf8ValueCharacter(std::string_view bytes, Take take) {
  const bool latin1 = !IsUtf8UpToCut(bytes);
  for (std::size_t at = 0; at < bytes.size();) {
    const auto byte = static_cast<std::uint8_t>(bytes[at]);
    std::size_t length = 1;
    if (byte < 0x20 || byte == 0x7F) {
      take(U'?');
    } else if (byte < 0x80 || latin1) {
      take(static_cast<char32_t>(byte));
    } else if (std::optional<char32_t> code_point = DecodeSequence(bytes, at, length)) {
      take(*code_point);
    } else {
      break;
    }
    at += length;
  }
}

}  // namespace

std::string HeaderValueText(std::string_view bytes, bool utf8) {
  std::string text;
  if (utf8) {
    ForEachUtf8ValueCharacter(bytes, [&text](char32_t c) { text.push_back(c < 0x80 ? static_cast<char>(c) : Glyph(c)); });
    return text;
  }
  for (char c : bytes) text.push_back(static_cast<std::uint8_t>(c) < 0x20 || c == 0x7F ? '?' : c);
  return text;
}

std::string HeaderValueUtf8(std::string_view bytes, const TextCharset& charset) {
  const bool has_high_bytes =
      std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<std::uint8_t>(c) >= 0x80; });
  std::string text;
  auto take = [&text](char32_t c) { AppendUtf8(text, c < 0x20 || c == 0x7F ? U'?' : c); };
  switch (charset.kind) {
    case CharsetKind::kOther:
      for (const char32_t c : DecodeUtf8Text(CharsetConverter(charset.name).ToUtf8(bytes))) take(c);
      return text;
    case CharsetKind::kUnnamed:
      if (!has_high_bytes || !IsUtf8UpToCut(bytes)) break;
      [[fallthrough]];
    case CharsetKind::kUtf8:
      ForEachUtf8ValueCharacter(bytes, take);
      return text;
    case CharsetKind::kCp437:
      break;
  }
  for (char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    take(byte < 0x20 || byte == 0x7F ? U'?' : Cp437ToUnicode(byte));
  }
  return text;
}
