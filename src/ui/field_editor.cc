#include "ui/field_editor.h"

#include <algorithm>

#include "ui/screen.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/screen_layers.h"
#include "ui/sound.h"

namespace {

constexpr std::uint8_t kEditColour = 0x70;

bool EndsEditing(int key) {
  switch (key) {
    case key::kEnter:
    case key::kEsc:
    case key::kTab:
    case key::kShiftTab:
    case key::kUp:
    case key::kDown:
    case key::kPgUp:
    case key::kPgDn:
    case key::kF1:
    case key::kF5:
    case key::kF6:
    case key::kF7:
    case key::kF8:
    case key::kF9:
    case key::kF10:
      return true;
    default:
      return false;
  }
}

bool AcceptedInNumber(int c) { return (c >= '0' && c <= '9') || c == '-' || c == ' '; }

// One field being edited. A fixed field's working text is always exactly
// `length` characters, padded with blanks. A bounded field (capacity > 0)
// shows `length` cells of a text of up to `capacity` characters, scrolled
// so the cursor stays in view; the cursor may stand after the last
// character, and a character that would make the text longer than its
// capacity is refused.
class FieldEdit {
 public:
  FieldEdit(Screen& screen, int column, int row, int length, bool upcase, bool number, bool beep, int capacity = 0)
      : screen_(screen), column_(column), row_(row), length_(std::max(length, 1)), upcase_(upcase),
        number_(number), beep_(beep), capacity_(capacity) {}

  // Edits `text` and returns the key that ended editing; `text` comes back
  // without trailing blanks.
  int Run(std::string& text, std::uint8_t leave_colour) {
    text_ = text;
    Console& console = screen_.console;
    console.SetAttribute(kEditColour);
    console.SetCursorShape(CursorShape::kBlock);
    Draw();
    // At a new size the form is drawn again first; the text typed so far
    // then goes back into the field with the cursor where it was.
    const ScreenLayer layer(screen_, Covers::kPart, [this, &console] {
      console.SetAttribute(kEditColour);
      Draw();
      console.GotoXY(column_ + index_ - offset_, row_);
    });
    int key = 0;
    for (;;) {
      console.GotoXY(column_ + index_ - offset_, row_);
      key = ReadKeyOrPaste(screen_);
      if (EndsEditing(key)) break;
      Act(key);
      index_ = std::clamp(index_, 0, LastIndex());
      Draw();
    }
    console.SetAttribute(leave_colour);
    offset_ = 0;  // a field left shows the beginning of its text
    Draw();
    console.SetCursorShape(CursorShape::kHidden);
    text_.erase(text_.find_last_not_of(' ') + 1);
    text = text_;
    return key;
  }

 private:
  bool Bounded() const { return capacity_ > 0; }
  // The cursor's last place: the field's last cell, or for a bounded field
  // just after the text (where typing into a full text is refused).
  int LastIndex() const { return Bounded() ? static_cast<int>(text_.size()) : length_ - 1; }

  void Draw() {
    if (!Bounded()) {
      text_.resize(length_, ' ');
      screen_.console.WriteAt(column_, row_, text_);
      return;
    }
    if (index_ < offset_) offset_ = index_;
    if (index_ >= offset_ + length_) offset_ = index_ - length_ + 1;
    std::string shown = text_.substr(std::min(static_cast<std::size_t>(offset_), text_.size()), length_);
    shown.resize(length_, ' ');
    screen_.console.WriteAt(column_, row_, shown);
  }

  void Act(int key) {
    switch (key) {
      case key::kLeft:
        --index_;
        break;
      case key::kRight:
        ++index_;
        break;
      case key::kHome:
        index_ = 0;
        break;
      case key::kEnd:
        index_ = EndIndex();
        break;
      case key::kIns:
        insert_ = !insert_;
        screen_.console.SetCursorShape(insert_ ? CursorShape::kHalf : CursorShape::kBlock);
        break;
      case key::kDel:
        if (index_ < static_cast<int>(text_.size())) text_.erase(index_, 1);
        break;
      case key::kBackspace:
        if (index_ > 0) {
          text_.erase(index_ - 1, 1);
          --index_;
        }
        break;
      default:
        Enter(key);
        break;
    }
  }

  // Just after the last non-blank character; a blank field (or one whose
  // only non-blank is the first character) gives 1.
  int EndIndex() const {
    if (Bounded()) return LastIndex();
    int last = length_ - 1;
    while (last > 0 && text_[last] == ' ') --last;
    return std::min(last + 1, length_ - 1);
  }

  void Enter(int key) {
    // Extended keys the table does not name enter their low byte in a text
    // field; a number field refuses them.
    if (key > 255 && number_) return Refuse();
    int c = key & 0xFF;
    if (c == 0) return Refuse();
    if (upcase_) c = key::ToUpper(c);
    if (number_ && !AcceptedInNumber(c)) return Refuse();
    const bool appends = insert_ || index_ >= static_cast<int>(text_.size());
    if (Bounded() && appends && static_cast<int>(text_.size()) >= capacity_) return Refuse();
    if (insert_ || index_ >= static_cast<int>(text_.size())) {
      text_.insert(text_.begin() + index_, static_cast<char>(c));
    } else {
      text_[index_] = static_cast<char>(c);
    }
    ++index_;
  }

  void Refuse() {
    if (beep_) PlaySound(screen_, kSoundBuzz);
  }

  Screen& screen_;
  const int column_;
  const int row_;
  const int length_;
  const bool upcase_;
  const bool number_;
  const bool beep_;
  const int capacity_;  // 0: a fixed field of length_ characters
  std::string text_;
  int index_ = 0;
  int offset_ = 0;  // the first character shown (bounded fields scroll)
  bool insert_ = false;
};

// The decimal value of a number field: leading blanks skipped, a leading
// minus allowed, conversion stops at the first other character. The digits
// wrap like the 32-bit arithmetic they were typed for.
std::int32_t ParseNumber(const std::string& text) {
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string::npos) return 0;
  bool negative = false;
  if (text[at] == '-' || text[at] == '+') {
    negative = text[at] == '-';
    ++at;
  }
  std::uint32_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) value = value * 10 + (text[at] - '0');
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

}  // namespace

int EditField(Screen& screen, int column, int row, std::string& value, int length, std::uint8_t leave_colour,
              bool upcase, bool beep) {
  std::string text = value.substr(0, std::max(length, 0));
  FieldEdit edit(screen, column, row, length, upcase, /*number=*/false, beep);
  int key = edit.Run(text, leave_colour);
  value = text;
  return key;
}

int EditBoundedField(Screen& screen, int column, int row, std::string& value, int width, int capacity,
                     std::uint8_t leave_colour, bool upcase, bool beep) {
  std::string text = value.substr(0, static_cast<std::size_t>(std::max(capacity, 1)));
  FieldEdit edit(screen, column, row, width, upcase, /*number=*/false, beep, std::max(capacity, 1));
  int key = edit.Run(text, leave_colour);
  value = text;
  return key;
}

int EditField(Screen& screen, int column, int row, std::int32_t& value, int length, std::uint8_t leave_colour,
              int type, bool beep) {
  std::string text = std::to_string(value);
  FieldEdit edit(screen, column, row, length, /*upcase=*/false, /*number=*/true, beep);
  int key = edit.Run(text, leave_colour);
  std::int32_t number = ParseNumber(text);
  value = (type == kFieldNumber16) ? static_cast<std::int16_t>(number) : number;
  return key;
}
