// Unicode text as the screen and the files meet it: UTF-8 decoding and
// encoding, and how many screen cells a character takes (0 for a mark
// that combines with the character before it, 2 for the wide characters
// of East Asian scripts, 1 for every other). A small, self-contained API
// for whoever turns bytes into characters or characters into cells: the
// message text, the console, the curses terminal, the editor's files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The character a broken UTF-8 sequence stands for.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the UTF-8 character at `at` and moves `at` past it. A byte that
// does not start a sequence, or whose sequence breaks off, gives nullopt
// and moves `at` by one byte; a whole sequence that names no character (an
// overlong form, a surrogate, a value past Unicode) gives nullopt and
// moves past the sequence.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& at);

// The bytes of the sequence a lead byte starts: 1 for ASCII; 2, 3 or 4
// for the lead bytes of well-formed sequences (C2h-DFh, E0h-EFh, F0h-F4h);
// 0 for a continuation byte and for a byte that can start none.
std::size_t Utf8SequenceLength(std::uint8_t lead);
// True for the bytes 80h-BFh, which continue a sequence.
bool IsUtf8Continuation(char byte);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t code_point);
std::string EncodeUtf8(char32_t code_point);

// The characters of UTF-8 text; a broken sequence gives U+FFFD per byte.
std::u32string DecodeUtf8Text(std::string_view text);
std::string EncodeUtf8Text(std::u32string_view text);

// True when every byte belongs to a valid UTF-8 sequence.
bool IsValidUtf8(std::string_view text);
// True when the text is valid UTF-8 and holds at least one multi-byte
// sequence (plain ASCII says nothing about the character set).
bool LooksLikeUtf8(std::string_view text);

// The number of characters of valid UTF-8 text.
std::size_t Utf8Length(std::string_view text);
// The bytes that the first `characters` characters take.
std::size_t Utf8PrefixBytes(std::string_view text, std::size_t characters);

// Screen cells a character takes: 0, 1 or 2 (see above). Control
// characters count 1, since the screen shows them as glyphs.
int CharacterWidth(char32_t code_point);
// The cells of a UTF-8 text.
int TextWidth(std::string_view utf8);
// UTF-8 text in exactly `width` cells: cut after the characters that fit
// (a wide one that would straddle the end goes), then blank-filled.
std::string FitToCells(std::string_view utf8, int width);
