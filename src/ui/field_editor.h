// Edits one fixed-width field in place: a text or a 16-bit or 32-bit
// number. Forms are sequences of these calls and look at the key that
// ended each field.
#pragma once

#include <cstdint>
#include <string>

struct Screen;

inline constexpr int kFieldNumber16 = 1;
inline constexpr int kFieldNumber32 = 2;
inline constexpr int kFieldText = 3;

// A text field; returns the key that ended editing. The value is stored
// whatever key ended it, Esc included.
int EditField(Screen& screen, int column, int row, std::string& value, int length, std::uint8_t leave_colour,
              bool upcase, bool beep);
// A text field `width` cells wide that holds up to `capacity` characters:
// the text scrolls inside the field to keep the cursor in view, and a
// character that would make it longer is refused (with the buzz when
// `beep`); nothing typed is silently overwritten. Keys as EditField.
int EditBoundedField(Screen& screen, int column, int row, std::string& value, int width, int capacity,
                     std::uint8_t leave_colour, bool upcase, bool beep);
// A number field of type kFieldNumber16 or kFieldNumber32.
int EditField(Screen& screen, int column, int row, std::int32_t& value, int length, std::uint8_t leave_colour,
              int type, bool beep);
