// Fuzz target: a character set name (up to the first 0xFF byte) and text
// in it. Naming never fails, and converting text in any set iconv knows
// gives valid UTF-8 and never stops early.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "packet/text_charset.h"
#include "platform/unicode_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = bytes.find('\xFF');
  const std::string_view name = bytes.substr(0, std::min<std::size_t>(cut, 32));
  const std::string_view text = cut == std::string_view::npos ? std::string_view() : bytes.substr(cut + 1);
  ExtendedHeader traits;
  traits.ftn_charset = std::string(name);
  static_cast<void>(DeclaredCharset(traits, text));
  const TextCharset charset = CharsetNamed(name);
  for (const char* set : {"CP866", "KOI8-R", "ISO-8859-1", "CP850", "WINDOWS-1252"}) {
    const CharsetConverter converter(charset.kind == CharsetKind::kOther ? charset.name : std::string(set));
    const std::string utf8 = converter.ToUtf8(text);
    if (!IsValidUtf8(utf8)) __builtin_trap();
    if (!text.empty() && utf8.empty()) __builtin_trap();
  }
  return 0;
}
