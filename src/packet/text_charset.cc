#include "packet/text_charset.h"

#include <iconv.h>

#include <cctype>
#include <optional>

#include "packet/mime.h"
#include "platform/unicode_text.h"

namespace {

std::string UpperWord(std::string_view name) {
  while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front()))) name.remove_prefix(1);
  name = name.substr(0, name.find_first_of(" \t\r\n"));
  std::string upper;
  for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

bool IconvKnows(const std::string& name) {
  iconv_t probe = iconv_open("UTF-8", name.c_str());
  if (probe == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(probe);
  return true;
}

// The value of a CHRS kludge line (Ctrl-A "CHRS: CP866 2") in the body.
std::string_view ChrsKludge(std::string_view body) {
  for (std::string_view key : {std::string_view("\x01" "CHRS:"), std::string_view("\x01" "CHARSET:")}) {
    const std::size_t at = body.find(key);
    if (at == std::string_view::npos) continue;
    std::string_view value = body.substr(at + key.size());
    return value.substr(0, value.find_first_of("\r\n\xE3\x01"));
  }
  return {};
}

}  // namespace

TextCharset CharsetNamed(std::string_view name) {
  const std::string upper = UpperWord(name);
  if (upper.empty()) return {};
  if (upper == "UTF-8" || upper == "UTF8") return {CharsetKind::kUtf8, "UTF-8"};
  for (const char* cp437 : {"IBMPC", "CP437", "IBM437", "PC-8", "ASCII", "US-ASCII"}) {
    if (upper == cp437) return {CharsetKind::kCp437, "CP437"};
  }
  const std::string iconv_name = upper == "LATIN-1" ? "ISO-8859-1" : upper;
  if (!IconvKnows(iconv_name)) return {};
  return {CharsetKind::kOther, iconv_name};
}

TextCharset DeclaredCharset(const ExtendedHeader& traits, std::string_view body) {
  if (traits.utf8) return {CharsetKind::kUtf8, "UTF-8"};
  for (std::string_view name : {std::string_view(traits.ftn_charset), ChrsKludge(body)}) {
    const TextCharset charset = CharsetNamed(name);
    if (charset.kind != CharsetKind::kUnnamed) return charset;
  }
  return CharsetNamed(MimeParameter(traits.content_type, "charset"));
}

struct CharsetConverter::State {
  iconv_t handle = reinterpret_cast<iconv_t>(-1);
};

CharsetConverter::CharsetConverter(const std::string& name) : state_(std::make_unique<State>()) {
  state_->handle = iconv_open("UTF-8", name.c_str());
}

CharsetConverter::~CharsetConverter() {
  if (Valid()) iconv_close(state_->handle);
}

bool CharsetConverter::Valid() const { return state_->handle != reinterpret_cast<iconv_t>(-1); }

namespace {

// iconv's own UTF-8 lets through sequences past Unicode (old five- and
// six-byte forms); what it passed that is no character becomes "?", as an
// unconvertible byte does.
std::string WithBrokenSequencesAsQuestionMarks(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    if (const std::optional<char32_t> character = DecodeUtf8(text, at)) {
      AppendUtf8(out, *character);
    } else {
      out += '?';
    }
  }
  return out;
}

}  // namespace

std::string CharsetConverter::ToUtf8(std::string_view bytes) const {
  if (!Valid()) return std::string(bytes);
  iconv(state_->handle, nullptr, nullptr, nullptr, nullptr);
  // No single character takes this many bytes of UTF-8: a stop with less
  // room than this left is the buffer filling up, and a fresh one goes on.
  // A stop with more room left is a byte with no character here (or a
  // sequence cut short); one that happened near the end of the buffer
  // shows again at the start of the next.
  constexpr std::size_t kRoomForAnyCharacter = 32;
  std::string out;
  char buffer[1024];
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  while (in_left > 0) {
    char* to = buffer;
    std::size_t to_left = sizeof buffer;
    const std::size_t result = iconv(state_->handle, &in, &in_left, &to, &to_left);
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    if (result == static_cast<std::size_t>(-1) && to_left >= kRoomForAnyCharacter) {
      out += '?';
      ++in;
      --in_left;
    }
  }
  if (!IsValidUtf8(out)) return WithBrokenSequencesAsQuestionMarks(out);
  return out;
}
