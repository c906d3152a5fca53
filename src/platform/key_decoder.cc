#include "platform/key_decoder.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "platform/cp437.h"

namespace {

constexpr char kEscByte = 0x1B;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEsc = 27;

// Longest parameter string accepted in a control sequence; anything longer
// is noise, not a key.
constexpr std::size_t kMaxParameterBytes = 32;

// The keys terminals send as sequences.
enum class Named {
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10,
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel, kBackTab,
};

// Modifier bits of a sequence, as xterm encodes them (the parameter less
// one): 1 Shift, 2 Alt, 4 Ctrl, 8 Meta.
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;
constexpr int kMeta = 8;

// The PC scan code of a key alone and with Shift, Ctrl or Alt, as the PC
// keyboard service delivers them; kNone where the PC has no such key, so
// the stroke is dropped. Shift leaves the cursor keys as they are.
constexpr int kNone = -1;
struct ScanRow {
  Named key;
  int plain;
  int shift;
  int ctrl;
  int alt;
};
constexpr ScanRow kScanTable[] = {
    {Named::kF1, 59, 84, 94, 104},      {Named::kF2, 60, 85, 95, 105},
    {Named::kF3, 61, 86, 96, 106},      {Named::kF4, 62, 87, 97, 107},
    {Named::kF5, 63, 88, 98, 108},      {Named::kF6, 64, 89, 99, 109},
    {Named::kF7, 65, 90, 100, 110},     {Named::kF8, 66, 91, 101, 111},
    {Named::kF9, 67, 92, 102, 112},     {Named::kF10, 68, 93, 103, 113},
    {Named::kHome, 71, 71, 119, kNone}, {Named::kUp, 72, 72, kNone, kNone},
    {Named::kPgUp, 73, 73, 132, kNone}, {Named::kLeft, 75, 75, 115, kNone},
    {Named::kRight, 77, 77, 116, kNone}, {Named::kEnd, 79, 79, 117, kNone},
    {Named::kDown, 80, 80, kNone, kNone}, {Named::kPgDn, 81, 81, 118, kNone},
    {Named::kIns, 82, 82, kNone, kNone}, {Named::kDel, 83, 83, kNone, kNone},
    {Named::kBackTab, 15, 15, kNone, kNone},
};

// Final letters of "ESC [ ... letter" and "ESC O ... letter".
struct LetterKey {
  char final;
  Named key;
};
constexpr LetterKey kLetterKeys[] = {
    {'A', Named::kUp},   {'B', Named::kDown}, {'C', Named::kRight}, {'D', Named::kLeft},
    {'H', Named::kHome}, {'F', Named::kEnd},  {'P', Named::kF1},    {'Q', Named::kF2},
    {'R', Named::kF3},   {'S', Named::kF4},   {'Z', Named::kBackTab},
};

// Numbers of "ESC [ number ~" (VT220 style; 7 and 8 are rxvt's Home and
// End, 11 to 15 the old xterm F1 to F5).
struct NumberKey {
  int number;
  Named key;
  int modifiers;
};
constexpr NumberKey kTildeKeys[] = {
    {1, Named::kHome, 0},  {2, Named::kIns, 0},   {3, Named::kDel, 0},   {4, Named::kEnd, 0},
    {5, Named::kPgUp, 0},  {6, Named::kPgDn, 0},  {7, Named::kHome, 0},  {8, Named::kEnd, 0},
    {11, Named::kF1, 0},   {12, Named::kF2, 0},   {13, Named::kF3, 0},   {14, Named::kF4, 0},
    {15, Named::kF5, 0},   {17, Named::kF6, 0},   {18, Named::kF7, 0},   {19, Named::kF8, 0},
    {20, Named::kF9, 0},   {21, Named::kF10, 0},
};
// The Linux console sends Shift-F1 .. Shift-F10 as its F11 .. F20.
constexpr NumberKey kLinuxTildeKeys[] = {
    {23, Named::kF1, kShift}, {24, Named::kF2, kShift}, {25, Named::kF3, kShift},
    {26, Named::kF4, kShift}, {28, Named::kF5, kShift}, {29, Named::kF6, kShift},
    {31, Named::kF7, kShift}, {32, Named::kF8, kShift}, {33, Named::kF9, kShift},
    {34, Named::kF10, kShift},
};

// Alt with a key of the main block: the scan codes run along each keyboard
// row, so Alt-Q is 16 and Alt-P 25, Alt-A 30, Alt-Z 44, Alt-1 120, Alt-0 129.
struct KeyboardRow {
  std::string_view keys;
  int first_scan;
};
constexpr KeyboardRow kKeyboardRows[] = {
    {"1234567890-=", 120},
    {"qwertyuiop[]", 16},
    {"asdfghjkl;'`", 30},
    {"\\zxcvbnm,./", 43},
};

// One step of decoding: how many bytes the key at the front of the input
// takes and the key they make (none for bytes that are dropped). A length
// of 0 means the bytes so far are the start of a longer sequence.
struct DecodeStep {
  std::size_t length = 0;
  std::optional<PcKey> key;
};

PcKey Character(std::uint8_t ch) { return PcKey{ch, 0}; }
PcKey Extended(int scan) { return PcKey{0, static_cast<std::uint8_t>(scan)}; }

DecodeStep KeyStep(std::size_t length, PcKey key) { return DecodeStep{length, key}; }
DecodeStep DropStep(std::size_t length) { return DecodeStep{length, std::nullopt}; }
DecodeStep WaitStep() { return DecodeStep{0, std::nullopt}; }
// Bytes that ran out before a sequence was complete: wait for more, or
// after the time-out drop them.
DecodeStep UnfinishedStep(std::size_t length, bool timed_out) {
  return timed_out ? DropStep(length) : WaitStep();
}

std::optional<PcKey> PcKeyFor(Named key, int modifiers) {
  for (const ScanRow& row : kScanTable) {
    if (row.key != key) continue;
    int scan = row.plain;
    if (modifiers & (kAlt | kMeta)) {
      scan = row.alt;
    } else if (modifiers & kCtrl) {
      scan = row.ctrl;
    } else if (modifiers & kShift) {
      scan = row.shift;
    }
    if (scan == kNone) return std::nullopt;
    return Extended(scan);
  }
  return std::nullopt;
}

std::optional<PcKey> AltKey(char ch) {
  if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  for (const KeyboardRow& row : kKeyboardRows) {
    std::size_t at = row.keys.find(ch);
    if (at != std::string_view::npos) return Extended(row.first_scan + static_cast<int>(at));
  }
  return std::nullopt;
}

std::optional<Named> LetterKeyFor(char final) {
  for (const LetterKey& letter : kLetterKeys) {
    if (letter.final == final) return letter.key;
  }
  return std::nullopt;
}

template <std::size_t N>
const NumberKey* FindNumberKey(const NumberKey (&table)[N], int number) {
  for (const NumberKey& entry : table) {
    if (entry.number == number) return &entry;
  }
  return nullptr;
}

// "1;5" -> {1, 5}; an empty field counts as 1, the xterm default.
// Sub-parameters after ':' are ignored.
std::vector<int> ParseParameters(std::string_view text) {
  std::vector<int> numbers;
  while (true) {
    std::size_t end = text.find(';');
    std::string_view field = text.substr(0, end);
    field = field.substr(0, field.find(':'));
    int number = 1;
    if (!field.empty()) std::from_chars(field.data(), field.data() + field.size(), number);
    numbers.push_back(number);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return numbers;
}

int ModifiersFrom(const std::vector<int>& parameters, std::size_t index) {
  if (parameters.size() <= index || parameters[index] < 1) return 0;
  return parameters[index] - 1;
}

std::optional<PcKey> TildeKey(const std::vector<int>& parameters, TerminalFamily family) {
  int number = parameters[0];
  const NumberKey* entry = nullptr;
  if (family == TerminalFamily::kLinuxConsole) entry = FindNumberKey(kLinuxTildeKeys, number);
  if (entry == nullptr) entry = FindNumberKey(kTildeKeys, number);
  if (entry == nullptr) return std::nullopt;
  return PcKeyFor(entry->key, entry->modifiers | ModifiersFrom(parameters, 1));
}

// "ESC [ [ A" .. "ESC [ [ E": the Linux console's F1 .. F5.
DecodeStep DecodeLinuxFunctionKey(std::string_view bytes, bool timed_out) {
  if (bytes.size() < 4) return UnfinishedStep(bytes.size(), timed_out);
  char final = bytes[3];
  if (final < 'A' || final > 'E') return DropStep(4);
  return KeyStep(4, Extended(59 + (final - 'A')));
}

// The mouse as xterm's SGR mode reports it: "ESC [ < button ; column ;
// row M" for a press, "... m" for a release. The wheel (buttons 64 and
// 65) turns into the Up and Down keys; a press of the first button, with
// or without Shift, Alt or Ctrl, is a click. Releases, the other buttons,
// drags and the sideways wheel are dropped.
constexpr int kWheelBit = 64;
constexpr int kMotionBit = 32;
constexpr int kButtonBits = 3;
constexpr int kScanUp = 72;
constexpr int kScanDown = 80;

// "button;column;row" as three numbers, or fewer when a field is empty,
// not a number or out of range.
std::vector<int> MouseNumbers(std::string_view text) {
  std::vector<int> numbers;
  while (numbers.size() < 4) {
    const std::size_t end = std::min(text.find(';'), text.size());
    int number = 0;
    const auto [rest, error] = std::from_chars(text.data(), text.data() + end, number);
    if (end == 0 || error != std::errc() || rest != text.data() + end) return {};
    numbers.push_back(number);
    if (end == text.size()) break;
    text.remove_prefix(end + 1);
  }
  return numbers;
}

std::optional<PcKey> MouseKey(std::string_view parameter_text, char final) {
  if (final != 'M') return std::nullopt;
  std::vector<int> parameters = MouseNumbers(parameter_text.substr(1));
  if (parameters.size() != 3) return std::nullopt;
  const int button = parameters[0];
  if (button & kMotionBit) return std::nullopt;
  if (button & kWheelBit) {
    if ((button & kButtonBits) > 1) return std::nullopt;
    return Extended((button & 1) ? kScanDown : kScanUp);
  }
  if ((button & kButtonBits) != 0 || parameters[1] < 1 || parameters[2] < 1) return std::nullopt;
  return PcKey::Click(parameters[1], parameters[2]);
}

// "ESC [ parameters intermediates final".
DecodeStep DecodeCsi(std::string_view bytes, TerminalFamily family, bool timed_out) {
  if (bytes.size() == 2) return timed_out ? KeyStep(2, *AltKey('[')) : WaitStep();
  if (bytes[2] == '[') return DecodeLinuxFunctionKey(bytes, timed_out);
  std::size_t at = 2;
  while (at < bytes.size() && bytes[at] >= 0x30 && bytes[at] <= 0x3F) ++at;
  std::size_t parameters_end = at;
  while (at < bytes.size() && bytes[at] >= 0x20 && bytes[at] <= 0x2F) ++at;
  bool too_long = at - 2 > kMaxParameterBytes;
  if (at == bytes.size()) return too_long ? DropStep(at) : UnfinishedStep(at, timed_out);
  char final = bytes[at];
  // A byte that cannot end a sequence ends a broken one before it.
  if (final < 0x40 || final > 0x7E) return DropStep(at);
  std::size_t length = at + 1;
  if (too_long) return DropStep(length);
  std::string_view parameter_text = bytes.substr(2, parameters_end - 2);
  bool private_form = !parameter_text.empty() && parameter_text[0] >= '<';
  if (parameter_text.starts_with('<') && parameters_end == at) return DecodeStep{length, MouseKey(parameter_text, final)};
  if (private_form || parameters_end != at) return DropStep(length);
  std::vector<int> parameters = ParseParameters(parameter_text);
  std::optional<PcKey> key;
  if (final == '~') {
    key = TildeKey(parameters, family);
  } else if (std::optional<Named> named = LetterKeyFor(final)) {
    key = PcKeyFor(*named, ModifiersFrom(parameters, 1));
  }
  return DecodeStep{length, key};
}

// "ESC O final", with an optional modifier digit before the final letter
// (old xterm: "ESC O 2 P" is Shift-F1).
DecodeStep DecodeSs3(std::string_view bytes, bool timed_out) {
  if (bytes.size() == 2) return timed_out ? KeyStep(2, *AltKey('o')) : WaitStep();
  std::size_t at = 2;
  while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9') ++at;
  bool too_long = at - 2 > kMaxParameterBytes;
  if (at == bytes.size()) return too_long ? DropStep(at) : UnfinishedStep(at, timed_out);
  char final = bytes[at];
  if (final < 0x40 || final > 0x7E) return DropStep(at);
  std::size_t length = at + 1;
  if (too_long) return DropStep(length);
  if (final == 'M') return KeyStep(length, Character(kEnter));  // keypad Enter
  std::optional<Named> named = LetterKeyFor(final);
  if (!named) return DropStep(length);
  int modifiers = at > 2 ? ModifiersFrom(ParseParameters(bytes.substr(2, at - 2)), 0) : 0;
  return DecodeStep{length, PcKeyFor(*named, modifiers)};
}

DecodeStep DecodeEscape(std::string_view bytes, TerminalFamily family, bool timed_out) {
  if (bytes.size() == 1) return timed_out ? KeyStep(1, Character(kEsc)) : WaitStep();
  char next = bytes[1];
  if (next == '[') return DecodeCsi(bytes, family, timed_out);
  if (next == 'O') return DecodeSs3(bytes, timed_out);
  if (next == '\t' && family == TerminalFamily::kLinuxConsole) return KeyStep(2, *PcKeyFor(Named::kBackTab, 0));
  if (std::optional<PcKey> alt = AltKey(next)) return KeyStep(2, *alt);
  // Esc followed by a key of its own (another Esc, a symbol, a control key).
  return KeyStep(1, Character(kEsc));
}

DecodeStep DecodeAscii(std::string_view bytes) {
  auto byte = static_cast<std::uint8_t>(bytes[0]);
  switch (byte) {
    case 0x00:
      return DropStep(1);  // Ctrl-Space: no character on the PC
    case 0x08:
    case 0x7F:
      return KeyStep(1, Character(kBackspace));
    case '\r':
      // A pasted line end "CR LF" is one Enter.
      return KeyStep(bytes.size() > 1 && bytes[1] == '\n' ? 2 : 1, Character(kEnter));
    case '\n':
      return KeyStep(1, Character(kEnter));
    default:
      return KeyStep(1, Character(byte));
  }
}

std::size_t Utf8Length(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool IsContinuation(char byte) { return (static_cast<std::uint8_t>(byte) & 0xC0) == 0x80; }

DecodeStep DecodeUtf8(std::string_view bytes, bool timed_out) {
  auto lead = static_cast<std::uint8_t>(bytes[0]);
  std::size_t length = Utf8Length(lead);
  if (length == 0) return DropStep(1);
  char32_t code_point = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (i == bytes.size()) return UnfinishedStep(i, timed_out);
    if (!IsContinuation(bytes[i])) return DropStep(i);
    code_point = (code_point << 6) | (static_cast<std::uint8_t>(bytes[i]) & 0x3F);
  }
  bool overlong = (length == 3 && code_point < 0x800) || (length == 4 && code_point < 0x10000);
  bool invalid = overlong || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF);
  std::optional<std::uint8_t> byte = invalid ? std::nullopt : UnicodeToCp437(code_point);
  // A typed glyph of the control range (a smiley, an arrow) would arrive
  // as a control key: drop it like any character the PC cannot type.
  if (!byte || *byte < 0x20 || *byte == 0x7F) return DropStep(length);
  return KeyStep(length, Character(*byte));
}

DecodeStep DecodeFront(std::string_view bytes, TerminalFamily family, bool timed_out) {
  if (bytes[0] == kEscByte) return DecodeEscape(bytes, family, timed_out);
  if (static_cast<std::uint8_t>(bytes[0]) < 0x80) return DecodeAscii(bytes);
  return DecodeUtf8(bytes, timed_out);
}

}  // namespace

TerminalFamily TerminalFamilyFromTerm(std::string_view term) {
  return term.starts_with("linux") ? TerminalFamily::kLinuxConsole : TerminalFamily::kXterm;
}

void KeyDecoder::Feed(std::string_view bytes) {
  pending_.append(bytes);
  Decode(false);
}

std::optional<PcKey> KeyDecoder::Next() {
  if (keys_.empty()) return std::nullopt;
  PcKey key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyDecoder::TimeOut() { Decode(true); }

void KeyDecoder::Reset() {
  pending_.clear();
  keys_.clear();
  in_paste_ = false;
}

void KeyDecoder::Learn(std::string_view sequence, PcKey key) {
  if (sequence.size() < 2 || sequence.size() > kMaxLearntBytes || sequence[0] != kEscByte) return;
  if (learnt_.size() >= kMaxLearnt) return;
  for (Learnt& known : learnt_) {
    if (known.sequence == sequence) {
      known.key = key;
      return;
    }
  }
  learnt_.push_back(Learnt{std::string(sequence), key});
}

std::optional<std::size_t> KeyDecoder::LearntLength(std::string_view bytes, bool timed_out, PcKey& key) const {
  std::size_t longest = 0;
  bool may_grow = false;
  for (const Learnt& known : learnt_) {
    if (bytes.starts_with(known.sequence) && known.sequence.size() > longest) {
      longest = known.sequence.size();
      key = known.key;
    } else if (known.sequence.size() > bytes.size() && known.sequence.starts_with(bytes)) {
      may_grow = true;
    }
  }
  if (may_grow && !timed_out) return 0;
  if (longest > 0) return longest;
  return std::nullopt;
}

std::size_t KeyDecoder::DecodePaste(std::string_view bytes, bool timed_out) {
  constexpr std::string_view kPasteEnd = "\x1b[201~";
  std::size_t end = bytes.find(kPasteEnd);
  std::size_t text_length = end;
  if (end == std::string_view::npos) {
    // The end mark may be on its way: the bytes that could begin it wait.
    text_length = timed_out ? bytes.size() : bytes.size() - std::min(bytes.size(), kPasteEnd.size() - 1);
  }
  std::string_view text = bytes.substr(0, text_length);
  std::size_t at = 0;
  while (at < text.size()) {
    const auto byte = static_cast<std::uint8_t>(text[at]);
    if (byte >= 0x80) {
      // A character cut by the end of what has come waits for its rest.
      const bool whole = end != std::string_view::npos || timed_out;
      DecodeStep step = DecodeUtf8(text.substr(at), whole);
      if (step.length == 0) return at;
      if (step.key) keys_.push_back(PcKey::Pasted(step.key->character));
      at += step.length;
      continue;
    }
    if (byte == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    if (byte == '\r' || byte == '\n' || byte == '\t') {
      keys_.push_back(PcKey::Pasted(' '));
    } else if (byte >= 0x20 && byte != 0x7F) {
      keys_.push_back(PcKey::Pasted(byte));
    }
    ++at;
  }
  if (end == std::string_view::npos) return text_length;
  in_paste_ = false;
  return end + kPasteEnd.size();
}

void KeyDecoder::Decode(bool timed_out) {
  constexpr std::string_view kPasteStart = "\x1b[200~";
  std::string_view bytes = pending_;
  std::size_t used = 0;
  while (used < bytes.size()) {
    const std::string_view rest = bytes.substr(used);
    if (in_paste_) {
      const std::size_t length = DecodePaste(rest, timed_out);
      if (length == 0) break;
      used += length;
      continue;
    }
    if (rest.starts_with(kPasteStart)) {
      in_paste_ = true;
      used += kPasteStart.size();
      continue;
    }
    PcKey learnt_key;
    if (std::optional<std::size_t> length = LearntLength(rest, timed_out, learnt_key)) {
      if (*length == 0) break;  // a learnt sequence may still come whole
      keys_.push_back(learnt_key);
      used += *length;
      continue;
    }
    DecodeStep step = DecodeFront(rest, family_, timed_out);
    if (step.length == 0) break;  // the rest may still grow into a sequence
    if (step.key) keys_.push_back(*step.key);
    used += step.length;
  }
  pending_.erase(0, used);
}
