// A file of the board's read the way a text-mode stream reads it: carriage
// return before line feed dropped, nothing after an end-of-file mark
// (Ctrl-Z), and lines taken with a length limit the way a C line read takes
// them, so a file without line ends, a binary file or a huge one is read a
// bounded piece at a time and never all at once. The bulletin, new-files
// and news screens read their files through it.
#pragma once

#include <cstddef>
#include <fstream>
#include <string>

class TextFileReader {
 public:
  // Opens the file; IsOpen says whether that worked.
  explicit TextFileReader(const std::string& path);
  bool IsOpen() const { return file_.is_open(); }

  // The next piece of a line: characters up to and including the next line
  // feed, but at most max_chars of them. false (and an empty line) when
  // nothing is left.
  bool ReadLine(std::string& line, std::size_t max_chars);
  bool AtEnd();

 private:
  // The next character of the text, or -1 at its end.
  int Next();
  int Peek();

  std::ifstream file_;
  bool ended_ = false;
};
