#include "platform/trimming.h"

std::string TrimmedRight(std::string text, std::string_view fill) {
  text.erase(text.find_last_not_of(fill) + 1);
  return text;
}
