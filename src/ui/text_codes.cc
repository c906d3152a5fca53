#include "ui/text_codes.h"

#include <algorithm>

#include "platform/console.h"
#include "platform/unicode_text.h"
#include "ui/colour_parameters.h"

namespace {

// Larger parameter values mean nothing; a huge one is held here so that it
// cannot wrap round to a colour.
constexpr int kParameterCeiling = 10000;

bool InRange(char c, char low, char high) { return c >= low && c <= high; }

// ESC [, then parameter and intermediate bytes, then a final byte.
std::size_t ControlSequenceSize(std::string_view text, std::size_t at) {
  std::size_t end = at + 2;
  while (end < text.size() && InRange(text[end], 0x20, 0x3F)) ++end;
  if (end < text.size() && InRange(text[end], 0x40, 0x7E)) ++end;
  return end - at;
}

// ESC ], ESC P and the like: a string up to the string terminator (ESC \),
// a bell (which the text holds as its glyph, U+2022) or the next escape.
std::size_t ControlStringSize(std::string_view text, std::size_t at) {
  static constexpr std::string_view kBellGlyph = "\u2022";
  for (std::size_t end = at + 2; end < text.size(); ++end) {
    if (text[end] == kEscapeByte) {
      const bool terminator = end + 1 < text.size() && text[end + 1] == '\\';
      return end - at + (terminator ? 2 : 0);
    }
    if (text.substr(end, kBellGlyph.size()) == kBellGlyph) return end - at + kBellGlyph.size();
  }
  return text.size() - at;
}

// ESC, intermediate bytes and a final byte (ESC ( B, ESC 7, ESC c).
std::size_t EscapeSequenceSize(std::string_view text, std::size_t at) {
  std::size_t end = at + 1;
  while (end < text.size() && InRange(text[end], 0x20, 0x2F)) ++end;
  if (end < text.size() && InRange(text[end], 0x30, 0x7E)) ++end;
  return end - at;
}

// The parameters of an "m" sequence, each applied in turn. An empty
// parameter is 0 (a reset), as terminals take it.
class ColourParameters {
 public:
  ColourParameters(std::string_view text, std::uint8_t attribute, std::uint8_t normal)
      : text_(text), attribute_(attribute), normal_(normal) {}

  std::uint8_t Apply() {
    while (!done_) ApplyOne(Next());
    return attribute_;
  }

 private:
  int Next() {
    int value = 0;
    std::size_t at = 0;
    for (; at < text_.size() && text_[at] != ';'; ++at) {
      if (text_[at] >= '0' && text_[at] <= '9') {
        value = std::min(value * 10 + (text_[at] - '0'), kParameterCeiling);
      } else {
        value = kParameterCeiling;  // sub-parameters (38:5:1) and the like: nothing of ours
      }
    }
    done_ = at >= text_.size();
    text_.remove_prefix(std::min(at + 1, text_.size()));
    return value;
  }

  void ApplyOne(int value) {
    switch (value) {
      case 0:
        attribute_ = normal_;
        return;
      case 22:
        attribute_ &= ~0x08;
        return;
      case 25:
        attribute_ &= ~0x80;
        return;
      case 39:
        attribute_ = (attribute_ & ~0x0F) | (normal_ & 0x0F);
        return;
      case 49:
        attribute_ = (attribute_ & ~0x70) | (normal_ & 0x70);
        return;
      case 38:
      case 48:
        SkipExtendedColour();
        return;
      default:
        break;
    }
    if (value >= 90 && value <= 97) {
      attribute_ = ApplyColourParameter(attribute_, value - 60) | 0x08;
    } else if (value >= 100 && value <= 107) {
      attribute_ = ApplyColourParameter(attribute_, value - 60);
    } else {
      attribute_ = ApplyColourParameter(attribute_, value);
    }
  }

  // 38;5;n and 38;2;r;g;b name colours a PC attribute cannot hold: their
  // numbers are passed over, never taken for colours of their own.
  void SkipExtendedColour() {
    if (done_) return;
    const int kind = Next();
    const int numbers = kind == 5 ? 1 : kind == 2 ? 3 : 0;
    for (int i = 0; i < numbers && !done_; ++i) Next();
  }

  std::string_view text_;
  std::uint8_t attribute_;
  const std::uint8_t normal_;
  bool done_ = false;
};

// An "m" sequence with plain parameters (none private, no intermediates).
bool IsColourSequence(std::string_view code) {
  if (code.size() < 3 || code[1] != '[' || code.back() != 'm') return false;
  const std::string_view parameters = code.substr(2, code.size() - 3);
  return std::all_of(parameters.begin(), parameters.end(),
                     [](char c) { return InRange(c, '0', '9') || c == ';' || c == ':'; });
}

// Ctrl-A codes: the letters name foregrounds (either case), the digits
// backgrounds, in the ANSI colour order; H bright, I blink, N normal; "-"
// is normal when bright, blink or a background is on, "_" when blink or a
// background is. Cursor and screen codes colour nothing.
std::uint8_t ApplyCtrlACode(char code, std::uint8_t attribute, std::uint8_t normal) {
  static constexpr std::string_view kForegrounds = "KRGYBMCW";
  const char upper = InRange(code, 'a', 'z') ? static_cast<char>(code - 'a' + 'A') : code;
  if (const std::size_t colour = kForegrounds.find(upper); colour != std::string_view::npos) {
    return ApplyColourParameter(attribute, 30 + static_cast<int>(colour));
  }
  if (InRange(code, '0', '7')) return ApplyColourParameter(attribute, 40 + (code - '0'));
  const bool background = (attribute & 0x70) != (normal & 0x70);
  switch (upper) {
    case 'H':
      return attribute | 0x08;
    case 'I':
      return attribute | 0x80;
    case 'N':
      return normal;
    case '-':
      return (attribute & 0x88) != 0 || background ? normal : attribute;
    case '_':
      return (attribute & 0x80) != 0 || background ? normal : attribute;
    default:
      return attribute;
  }
}

// Calls on_code(at, size) for each code of the text, in order.
// The first byte from `at` on that may start a code.
std::size_t NextCodeStart(std::string_view text, std::size_t at) {
  while (at < text.size() && text[at] != kEscapeByte && text[at] != kCtrlAByte) ++at;
  return at;
}

template <typename OnCode>
void ForEachCode(std::string_view text, OnCode on_code) {
  for (std::size_t at = NextCodeStart(text, 0); at < text.size(); at = NextCodeStart(text, at)) {
    const std::size_t size = TextCodeAt(text, at);
    if (size == 0) {
      ++at;
      continue;
    }
    on_code(at, size);
    at += size;
  }
}

}  // namespace

bool OpensCtrlACode(std::string_view text, std::size_t at) {
  return at + 1 < text.size() && text[at] == kCtrlAByte && InRange(text[at + 1], 0x21, 0x7E);
}

std::size_t TextCodeAt(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  if (text[at] == kCtrlAByte) return OpensCtrlACode(text, at) ? 2 : 0;
  if (text[at] != kEscapeByte) return 0;
  if (at + 1 >= text.size()) return 1;
  const char next = text[at + 1];
  if (next == '[') return ControlSequenceSize(text, at);
  if (next == ']' || next == 'P' || next == '_' || next == '^' || next == 'X') return ControlStringSize(text, at);
  if (InRange(next, 0x20, 0x7E)) return EscapeSequenceSize(text, at);
  return 1;
}

std::uint8_t ApplyTextCode(std::string_view code, std::uint8_t attribute, std::uint8_t normal) {
  if (code.size() == 2 && code[0] == kCtrlAByte) return ApplyCtrlACode(code[1], attribute, normal);
  if (!IsColourSequence(code)) return attribute;
  return ColourParameters(code.substr(2, code.size() - 3), attribute, normal).Apply();
}

std::uint8_t AttributeAfter(std::string_view text, std::uint8_t attribute, std::uint8_t normal) {
  ForEachCode(text, [&](std::size_t at, std::size_t size) {
    attribute = ApplyTextCode(text.substr(at, size), attribute, normal);
  });
  return attribute;
}

std::string WithoutTextCodes(std::string_view text) {
  if (!MayHoldTextCodes(text)) return std::string(text);
  std::string plain;
  plain.reserve(text.size());
  std::size_t kept = 0;  // where the text not yet copied begins
  auto copy_to = [&](std::size_t end) {
    for (char c : text.substr(kept, end - kept)) {
      if (c == kCtrlAByte) {
        AppendUtf8(plain, U'\u263A');  // a Ctrl-A that opens no code: its glyph, as the screen shows it
      } else {
        plain += c;
      }
    }
  };
  ForEachCode(text, [&](std::size_t at, std::size_t size) {
    copy_to(at);
    kept = at + size;
  });
  copy_to(text.size());
  return plain;
}

void WriteColouredText(Console& console, int x, int y, std::string_view text, std::uint8_t attribute,
                       std::uint8_t normal) {
  const std::uint8_t kept = console.Attribute();
  std::size_t run = 0;  // where the text not yet drawn begins
  auto draw_to = [&](std::size_t end) {
    if (end <= run) return;
    const std::string_view piece = text.substr(run, end - run);
    console.SetAttribute(attribute);
    console.WriteTextAt(x, y, piece);
    x += TextWidth(piece);
  };
  ForEachCode(text, [&](std::size_t at, std::size_t size) {
    draw_to(at);
    attribute = ApplyTextCode(text.substr(at, size), attribute, normal);
    run = at + size;
  });
  draw_to(text.size());
  console.SetAttribute(kept);
}
