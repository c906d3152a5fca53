// Fuzz target: a message body with what a message says of it (its first
// bytes choose the traits: UTF-8 mark, flowed, a named set from a short
// list, a Content-Type charset). The decoded text is valid UTF-8 without
// control characters other than tabs, escapes and the Ctrl-A of a code
// (ui/text_codes), whatever the bytes and the set.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "packet/message_content.h"
#include "packet/text_charset.h"
#include "platform/unicode_text.h"
#include "ui/text_codes.h"

namespace {

bool Clean(const std::string& line) {
  if (!IsValidUtf8(line)) return false;
  for (std::size_t at = 0; at < line.size(); ++at) {
    const char c = line[at];
    const bool kept = c == '\t' || c == kEscapeByte || OpensCtrlACode(line, at);
    if (static_cast<unsigned char>(c) < 0x20 && !kept) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const kSets[] = {"", "CP866 2", "LATIN-1 2", "KOI8-R", "UTF-8 4", "IBMPC 2", "CP850", "nonsense"};
  const std::uint8_t choice = size > 0 ? data[0] : 0;
  ExtendedHeader traits;
  traits.utf8 = (choice & 1) != 0;
  traits.flowed = (choice & 2) != 0;
  traits.ftn_charset = kSets[(choice >> 2) & 7];
  if (choice & 0x20) traits.content_type = "text/plain; charset=windows-1252; format=flowed";
  const std::string_view body(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
  static_cast<void>(CharsetNamed(body.substr(0, 16)));
  const MessageContent content = DecodeMessageContent(body, traits);
  for (const auto* lines : {&content.lines, &content.head_kludges, &content.tail_kludges}) {
    for (const std::string& line : *lines) {
      if (!Clean(line)) __builtin_trap();
    }
  }
  return 0;
}
