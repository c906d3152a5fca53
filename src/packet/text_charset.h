// The character set of a message's text, and its conversion to UTF-8 with
// the C library's iconv. A message names its set in HEADERS.DAT ("Utf8"),
// an X-FTN-CHRS value or a CHRS kludge ("CP866 2"), or the charset of its
// Content-Type; what names no set the program knows is taken as unnamed.
// Classic bodies are code page 437, which the program converts itself
// (its PC glyphs are no character set iconv knows).
//
// Used by the message content (text) and the header fields; a plain reader
// of outside input with a fuzz target.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "packet/extended_headers.h"

enum class CharsetKind { kUnnamed, kCp437, kUtf8, kOther };

struct TextCharset {
  CharsetKind kind = CharsetKind::kUnnamed;
  std::string name;  // the iconv name for kOther ("KOI8-R", "ISO-8859-1")
  bool operator==(const TextCharset&) const = default;
};

// The set a name means: the names of code page 437 ("IBMPC", "CP437",
// "PC-8", "ASCII", "US-ASCII"), UTF-8, a set iconv converts, or unnamed
// (empty, or no set iconv knows). The FTN level number after a blank
// ("CP866 2") does not count; "LATIN-1" is ISO-8859-1.
TextCharset CharsetNamed(std::string_view name);

// The set the message names: "Utf8" first, then X-FTN-CHRS (or a CHRS
// kludge line in `body`), then the Content-Type's charset.
TextCharset DeclaredCharset(const ExtendedHeader& traits, std::string_view body);

// Converts text of one set (kOther) to UTF-8; a byte the set has no
// character for becomes '?'.
class CharsetConverter {
 public:
  explicit CharsetConverter(const std::string& name);
  ~CharsetConverter();
  CharsetConverter(const CharsetConverter&) = delete;
  CharsetConverter& operator=(const CharsetConverter&) = delete;

  bool Valid() const;
  std::string ToUtf8(std::string_view bytes) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};
