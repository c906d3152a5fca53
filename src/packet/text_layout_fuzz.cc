// Fuzz target: lines of text laid out at a width the first byte chooses,
// plain and with the codes that colour it (escape sequences and Ctrl-A
// codes kept, as message text holds them). No row is wider than the width
// unless it holds one character wider than the row, the rows hold every
// character that is not a blank, each coloured row knows its colour, and
// drawing the coloured rows in a text window leaves every cell outside it
// as it was.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "packet/message_content.h"
#include "packet/text_layout.h"
#include "platform/console.h"
#include "platform/unicode_text.h"
#include "testing/fuzz_cells.h"
#include "ui/text_codes.h"

namespace {

std::string Unblanked(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

// Lines of valid UTF-8 without tabs, as the layout's callers give them;
// other control characters become 'x', escapes and Ctrl-A too unless
// `codes`.
MessageContent ContentOf(std::string_view bytes, bool codes, std::string& all) {
  MessageContent content;
  for (const char32_t c : DecodeUtf8Text(bytes)) {
    if (c == '\n') {
      content.lines.emplace_back();
      all += '\n';
      continue;
    }
    if (content.lines.empty()) content.lines.emplace_back();
    const bool code_byte = codes && (c == 0x1B || c == 0x01);
    const char32_t kept = (c == '\t' || c < 0x20) && !code_byte ? U'x' : c;
    AppendUtf8(content.lines.back(), kept);
    AppendUtf8(all, kept);
  }
  return content;
}

void CheckPlainLayout(std::string_view bytes, int width, bool flowed) {
  std::string all;
  MessageContent content = ContentOf(bytes, false, all);
  content.flowed = flowed;
  std::string joined;
  for (const std::string& row : LayOutMessage(content, width)) {
    if (TextWidth(row) > std::max(width, 2)) __builtin_trap();
    joined += row;
  }
  std::erase(all, '\n');
  // A quote prefix repeats on continuation rows, so only unquoted text counts.
  if (!flowed && all.find('>') == std::string::npos && Unblanked(joined) != Unblanked(all)) __builtin_trap();
}

void CheckColouredLayout(std::string_view bytes, int width) {
  std::string all;
  const MessageContent content = ContentOf(bytes, true, all);
  const LaidOutText text =
      LayOutMessage(content, LayoutOptions{.width = width, .codes = TextCodes::kColours, .normal = 0x07});
  if (text.row_attributes.size() != text.rows.size()) __builtin_trap();
  // The reader's text window below a five-row header, as wide as the layout.
  Console console(width + 2, 25);
  console.SetWindow(1, 6, width, 24);
  const Rect window = console.Window();
  const std::vector<Cell> outside = CellsOutside(console, window);
  std::string joined;
  for (std::size_t row = 0; row < text.rows.size(); ++row) {
    const std::string plain = WithoutTextCodes(text.rows[row]);
    if (TextWidth(plain) > std::max(width, 2)) __builtin_trap();
    joined += plain;
    WriteColouredText(console, 1, 1 + static_cast<int>(row % 19), text.rows[row], text.row_attributes[row], 0x07);
  }
  if (CellsOutside(console, window) != outside) __builtin_trap();
  // The text shown is the text without its codes, line by line.
  std::string expected;
  for (const std::string& line : content.lines) expected += WithoutTextCodes(line);
  if (all.find('>') == std::string::npos && Unblanked(joined) != Unblanked(expected)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int width = 1 + data[0] % 100;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  CheckPlainLayout(bytes, width, (data[0] & 0x80) != 0);
  CheckColouredLayout(bytes, width);
  return 0;
}
