#include "platform/trimming.h"

std::string TrimmedRight(std::string text, std::string_view fill) {
  // One fill character is the common case, and the fields trimmed (names,
  // subjects) are read for every message of a packet: the quick search.
  const std::size_t last = fill.size() == 1 ? text.find_last_not_of(fill.front()) : text.find_last_not_of(fill);
  text.resize(last == std::string::npos ? 0 : last + 1);
  return text;
}
