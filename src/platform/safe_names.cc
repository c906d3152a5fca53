// Paths as command arguments and the names a packet may give its files.
#include "platform/safe_names.h"

#include <algorithm>

namespace {

// Punctuation DOS accepts in file names, plus the dot; blanks, separators and shell or wildcard
// characters are absent.
constexpr std::string_view kDosMarks = "!#$%&'()-@^_`{}~.";

bool IsDosNameCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x80) return true;  // code page characters
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return kDosMarks.find(c) != std::string_view::npos;
}

}  // namespace

std::string ArgumentPath(std::string_view path) {
  if (path.starts_with('/')) return std::string(path);
  // An empty path becomes "./", the current directory.
  return "./" + std::string(path);
}

bool IsSafeDosName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.starts_with('-')) return false;
  return std::all_of(name.begin(), name.end(), IsDosNameCharacter);
}

std::string SafeDosName(std::string_view name, std::size_t most) {
  std::string safe(name.substr(0, most));
  for (char& c : safe) {
    if (!IsDosNameCharacter(c)) c = '_';
  }
  // '-' is an allowed mark, so a leading dash survives the loop and needs this step.
  if (safe.starts_with('-')) safe[0] = '_';
  // Dots are allowed, so "." and ".." would pass; they become "_" and "__".
  if (safe == "." || safe == "..") safe.assign(safe.size(), '_');
  return safe;
}

std::string PrintableName(std::string_view text, std::size_t most) {
  std::string shown;
  for (char c : text.substr(0, most)) {
    const auto byte = static_cast<unsigned char>(c);
    shown += byte >= 0x20 && byte < 0x7F ? c : '?';
  }
  // The "..." comes after the cut, so the result can be most plus three characters.
  if (text.size() > most) shown += "...";
  return shown;
}
