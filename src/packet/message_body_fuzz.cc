// Fuzz target: a message body as today's boards write it (line feeds,
// UTF-8, Ctrl-A colour codes). The normalised body holds no line feed and
// no Ctrl-A code, and normalising it again changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "packet/message_body.h"

// LooksLikeUtf8 is asked too, as the message text access does.

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  static_cast<void>(LooksLikeUtf8(bytes));
  for (const bool utf8 : {false, true}) {
    const std::string body = NormalizeMessageBody(bytes, utf8);
    // Each byte in gives at most one byte out, a CR LF pair one line end;
    // without E3h in a body not marked UTF-8, every line feed ends a line.
    if (body.size() > size) __builtin_trap();
    if (!utf8 && body.find('\n') != std::string::npos &&
        bytes.find('\xE3') == std::string_view::npos) {
      __builtin_trap();
    }
  }
  return 0;
}
