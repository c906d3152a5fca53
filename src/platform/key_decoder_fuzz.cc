// Fuzz target: the bytes a terminal (or whatever is typed or pasted into
// it) sends. The input is cut into pieces at the bytes 0xFF, as reads from
// the terminal would cut it; every piece is fed, and the held bytes are
// settled after each one that ends with 0xFE. At the end nothing may stay
// held and every key must be a character, a scan code or a click on a
// cell. The decoder has
// learnt a few sequences, as from a terminal description, and bracketed
// paste marks are decoded as they come.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/key_decoder.h"

namespace {

void Drain(KeyDecoder& decoder) {
  while (std::optional<PcKey> key = decoder.Next()) {
    if (key->clicked) {
      if (key->column < 1 || key->row < 1 || key->character != 0 || key->scan != 0) __builtin_trap();
    } else if (key->character == 0 && key->scan == 0) {
      __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const TerminalFamily family = (size > 0 && (data[0] & 1)) ? TerminalFamily::kLinuxConsole : TerminalFamily::kXterm;
  KeyDecoder decoder(family);
  // Sequences a terminal description may teach, some of them prefixes of
  // the built-in ones.
  for (std::string_view learnt : {"\x1b[23~", "\x1b[d", "\x1b[7~", "\x1bO", "\x1b[1;2P", "\x1b[[A"}) {
    decoder.Learn(learnt, PcKey{0, 84});
  }
  std::size_t start = 0;
  while (start <= bytes.size()) {
    std::size_t end = bytes.find('\xFF', start);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view piece = bytes.substr(start, end - start);
    decoder.Feed(piece);
    if (!piece.empty() && piece.back() == '\xFE') decoder.TimeOut();
    Drain(decoder);
    start = end + 1;
  }
  decoder.TimeOut();
  Drain(decoder);
  if (decoder.WaitingForMore() || decoder.HasKey()) __builtin_trap();
  return 0;
}
