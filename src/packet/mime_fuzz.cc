// Fuzz target: a MIME body with a Content-Type its first byte chooses
// (multipart with a boundary, quoted-printable, base64, HTML). Decoding
// ends, never grows the text beyond its bytes (HTML entities aside), and
// the message content made of it stays valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "packet/html_text.h"
#include "packet/message_content.h"
#include "packet/mime.h"
#include "platform/unicode_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const kTypes[] = {"multipart/mixed; boundary=XX", "multipart/alternative; boundary=\"B\"",
                                       "text/plain; charset=utf-8", "text/html; charset=koi8-r"};
  static const char* const kEncodings[] = {"", "quoted-printable", "base64", "8bit"};
  const std::uint8_t choice = size > 0 ? data[0] : 0;
  const std::string_view body(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
  ExtendedHeader traits;
  traits.content_type = kTypes[choice & 3];
  traits.transfer_encoding = kEncodings[(choice >> 2) & 3];
  if (DecodeQuotedPrintable(body).size() > body.size()) __builtin_trap();
  if (DecodeBase64(body).size() > body.size()) __builtin_trap();
  static_cast<void>(HtmlToText(body));
  static_cast<void>(DecodeMime(body, traits.content_type, traits.transfer_encoding));
  for (const std::string& line : DecodeMessageContent(body, traits).lines) {
    if (!IsValidUtf8(line)) __builtin_trap();
  }
  return 0;
}
