// Fuzz target: lines of text laid out at a width the first byte chooses.
// No row is wider than the width unless it holds one character wider
// than the row, and the rows hold every character that is not a blank.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "packet/message_content.h"
#include "platform/unicode_text.h"
#include "reading/text_layout.h"

namespace {

std::string Unblanked(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int width = 1 + data[0] % 100;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Lines of valid UTF-8 without tabs, as the layout's callers give them.
  MessageContent content;
  std::string all;
  for (const char32_t c : DecodeUtf8Text(bytes)) {
    if (c == '\n') {
      content.lines.emplace_back();
      continue;
    }
    if (content.lines.empty()) content.lines.emplace_back();
    const char32_t kept = c == '\t' || c < 0x20 ? U'x' : c;
    AppendUtf8(content.lines.back(), kept);
    AppendUtf8(all, kept);
  }
  content.flowed = (data[0] & 0x80) != 0;
  std::string joined;
  for (const std::string& row : LayOutMessage(content, width)) {
    if (TextWidth(row) > std::max(width, 2)) __builtin_trap();
    joined += row;
  }
  // A quote prefix repeats on continuation rows, so only unquoted text counts.
  if (!content.flowed && all.find('>') == std::string::npos && Unblanked(joined) != Unblanked(all)) __builtin_trap();
  return 0;
}
