// Key codes as every screen sees them: 1..255 an ordinary key (its code
// page 437 character: Backspace 8, Tab 9, Enter 13, Esc 27, Ctrl-A..Ctrl-Z
// 1..26), 300 + scan code for the extended keys named below, and the bare
// scan code for any other extended key.
#pragma once

namespace key {
inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kEsc = 27;
inline constexpr int kShiftTab = 315;
inline constexpr int kF1 = 359;
inline constexpr int kF5 = 363;
inline constexpr int kF6 = 364;
inline constexpr int kF7 = 365;
inline constexpr int kF8 = 366;
inline constexpr int kF9 = 367;
inline constexpr int kF10 = 368;
inline constexpr int kHome = 371;
inline constexpr int kUp = 372;
inline constexpr int kPgUp = 373;
inline constexpr int kLeft = 375;
inline constexpr int kRight = 377;
inline constexpr int kEnd = 379;
inline constexpr int kDown = 380;
inline constexpr int kPgDn = 381;
inline constexpr int kIns = 382;
inline constexpr int kDel = 383;
inline constexpr int kCtrlLeft = 415;
inline constexpr int kCtrlRight = 416;
inline constexpr int kCtrlEnd = 417;
inline constexpr int kCtrlPgDn = 418;
inline constexpr int kCtrlHome = 419;
inline constexpr int kCtrlPgUp = 432;
// Not a key: the mouse clicked (ReadKeyOrClick tells where).
inline constexpr int kClick = 1000;

// Scan codes of the global keys, handled inside ReadKey.
inline constexpr int kScanF2 = 60;
inline constexpr int kScanF3 = 61;
inline constexpr int kScanF4 = 62;

// A key code with the letters a..z made upper case; every other code,
// extended keys included, stays as it is.
constexpr int ToUpper(int key_code) { return (key_code >= 'a' && key_code <= 'z') ? key_code - 'a' + 'A' : key_code; }
}  // namespace key
