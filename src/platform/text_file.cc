/*
 * Reads the file one byte at a time: Peek stops for good at the stream's end or at a 0x1A byte,
 * Next turns CR LF into a single LF, and ReadLine builds length-bounded line pieces from Next.
 */
#include "platform/text_file.h"

namespace {

constexpr int kEndOfFileMark = 0x1A;

}  // namespace

TextFileReader::TextFileReader(const std::string& path) : file_(path, std::ios::binary) {}

int TextFileReader::Peek() {
  if (ended_ || !file_.is_open()) return -1;
  const int c = file_.peek();
  // Once ended_ is set nothing more is read, even when bytes follow the mark.
  if (c == std::char_traits<char>::eof() || c == kEndOfFileMark) {
    ended_ = true;
    return -1;
  }
  return c;
}

int TextFileReader::Next() {
  int c = Peek();
  if (c < 0) return -1;
  file_.get();
  // Only CR directly followed by LF becomes LF; a lone CR is returned as it is.
  if (c == '\r' && Peek() == '\n') {
    file_.get();
    return '\n';
  }
  return c;
}

bool TextFileReader::AtEnd() { return Peek() < 0; }

bool TextFileReader::ReadLine(std::string& line, std::size_t max_chars) {
  line.clear();
  // A line longer than max_chars comes back in pieces, the next call going on mid-line; with
  // max_chars 0 nothing is read and false is returned.
  while (line.size() < max_chars) {
    const int c = Next();
    if (c < 0) break;
    line += static_cast<char>(c);
    if (c == '\n') break;
  }
  return !line.empty();
}
