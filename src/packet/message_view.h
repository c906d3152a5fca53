// The part of the run state that holds the message in view: its decoded
// text, its lines, its To and From and long header values and the
// conference it belongs to, with the shared line table that bulletins and
// the new-files list are read into. The reader fills it for each message;
// the reply and command steps read it.
#pragma once

#include <array>
#include <string>

#include "packet/extended_headers.h"
#include "packet/message_content.h"

inline constexpr int kTextLineCount = 200;
inline constexpr int kTextLineWidth = 82;  // 81 characters and a terminator

struct MessageView {
  std::array<std::string, kTextLineCount> TextLines;
  MessageContent CurrentMessage;
  int MessageLineCount = 0;
  std::string CurrentTo;
  std::string CurrentFrom;
  // Long To, From and Subject values of the message in view (from
  // HEADERS.DAT or from its QWKE kludge lines; empty where it has none).
  ExtendedHeader CurrentExtended;
  int MessageConference = 0;
};
