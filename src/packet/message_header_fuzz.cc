// Fuzz target: the fields of a QWK message header and the message behind
// it, as MESSAGES.DAT and the door's indexes hold them: the block number
// of an index record in Microsoft Binary Format, the header's number
// fields, its conference bytes, and the message read from the header on.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>

#include "packet/conference_table.h"
#include "packet/mbf.h"
#include "packet/message_text.h"
#include "packet/program.h"
#include "packet/qwk_header.h"
#include "platform/scripted_terminal.h"
#include "platform/system.h"
#include "platform/unicode_text.h"

namespace {

// An MBF value read back from its own encoding is the same value.
void CheckMbf(const std::uint8_t* bytes) {
  const double value = MbfToDouble(bytes);
  if (!std::isfinite(value)) __builtin_trap();
  const std::array<std::uint8_t, 4> encoded = DoubleToMbf(value);
  if (MbfToDouble(encoded.data()) != value) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (std::size_t at = 0; at + 4 <= size && at < 64; at += 4) CheckMbf(data + at);

  const std::string bytes(reinterpret_cast<const char*>(data), size);
  LeadingNumber(std::string_view(bytes).substr(0, 16));

  System system;
  ScriptedTerminal terminal;
  Program program(system, terminal);
  AllocateConferenceTable(program);
  program.ConferenceLimit = size > 0 && (data[0] & 1) ? 2000 : 200;

  MessageHeader header{};
  std::memcpy(header.data(), bytes.data(), std::min<std::size_t>(bytes.size(), header.size()));
  HeaderBlockCount(header.data());
  HeaderField(header.data(), qwk::kFrom, qwk::kNameWidth);
  const int conference = ConferenceOfHeader(program, header[qwk::kConference], header[qwk::kConference + 1]);
  if (conference < 0 || conference > 0xFFFF) __builtin_trap();
  ConferenceRecordOf(program, conference);

  // The message file as given, read from its first block on, with macros
  // that grow every line they fill: the text decoded is valid UTF-8 without
  // control characters other than tabs and the colour codes the layout
  // reads (ESC and Ctrl-A), and holds no more lines than the file has
  // bytes.
  std::istringstream file(bytes);
  StoredMessage message;
  const MacroExpander grow = [](std::string& line) { line.append(200, '@'); };
  if (!ReadStoredMessage(file, 0, {}, grow, message)) __builtin_trap();
  if (message.content.lines.size() > bytes.size()) __builtin_trap();
  for (const std::string& line : message.content.lines) {
    if (!IsValidUtf8(line)) __builtin_trap();
    for (char c : line) {
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\x1b' && c != '\x01') __builtin_trap();
    }
  }
  return 0;
}
