#include "reading/header_display.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/program.h"
#include "packet/indexes.h"
#include "packet/message_body.h"
#include "packet/qwk_header.h"
#include "ui/sound.h"

namespace {

// Writes text at a window position, every byte as its glyph (header fields
// come from the packet), and leaves the cursor right after it.
void WriteField(Program& program, int x, int y, std::uint8_t colour, std::string_view text) {
  Console& console = program.console;
  console.SetAttribute(colour);
  console.WriteAt(x, y, text);
  console.GotoXY(x + static_cast<int>(text.size()), y);
}

// "%N.Ns" of a header field: exactly its width, fewer only when the field
// holds a zero byte (then right-aligned, as printf pads).
std::string Fixed(const MessageHeader& header, int offset, int width) {
  return RightAligned(RawField(header, offset, width), width);
}

bool IsPrivateStatus(std::uint8_t status) { return status == '+' || status == '*' || status == '`' || status == '~'; }

// "YES", "NO", or nothing for a status byte the doors do not use.
std::string_view ReadStatusText(std::uint8_t status) {
  if (status == ' ' || status == '`') return "YES";
  if (status == '-' || status == '+' || status == '*' || status == '~') return "NO";
  return "";
}

std::string_view DirectionArrow(bool forward, int last_command) {
  bool onward = last_command == '+' || last_command == '=';
  bool backward = last_command == '-' || last_command == '_';
  if (!onward && !backward) return "";
  return onward == forward ? " -\xAF" : " \xAE-";
}

// A long value from the board's extended headers takes the room up to the
// labels of the middle column; the header's own 25 characters otherwise.
constexpr int kLongValueWidth = 28;

// A UTF-8 message's header fields are UTF-8 too (or Latin-1 where they are
// not UTF-8): shown as code page 437.
std::string NameField(const Program& program, const MessageHeader& header, int offset, const std::string& long_value) {
  const bool utf8 = program.CurrentExtended.utf8;
  if (long_value.size() > static_cast<std::size_t>(qwk::kNameWidth)) {
    return LeftAligned(HeaderValueText(long_value, utf8), kLongValueWidth);
  }
  if (!utf8) return Fixed(header, offset, qwk::kNameWidth);
  return LeftAligned(HeaderValueText(RawField(header, offset, qwk::kNameWidth), true), qwk::kNameWidth);
}

}  // namespace

void ShowHeader(Program& program, const MessageHeader& header, int position, int count,
                const ConferenceRecord& conference, int read_direction, std::uint8_t flags, int slot,
                int last_command) {
  Console& console = program.console;
  std::uint8_t label = program.Colour(0);
  console.SetAttribute(label);
  console.Clear();

  bool tomcat = program.DoorType == kDoorTomCat;
  WriteField(program, 1, 1, label, "Date:");
  WriteField(program, 1, 2, label, tomcat ? "From:" : "  To:");
  WriteField(program, 1, 3, label, tomcat ? "  To:" : "From:");
  WriteField(program, 1, 4, label, "Subj:");
  WriteField(program, 1, 5, label, std::string(80, program.config.SeparatorChar2));

  WriteField(program, 7, 1, program.Colour(1), Fixed(header, qwk::kDate, 8) + " (" + Fixed(header, qwk::kTime, 5) + ")");
  const ExtendedHeader& extended = program.CurrentExtended;
  std::string to = NameField(program, header, qwk::kTo, extended.to);
  std::string from = NameField(program, header, qwk::kFrom, extended.from);
  if (tomcat) {
    WriteField(program, 7, 2, program.Colour(3), from);
    WriteField(program, 7, 3, program.Colour(2), to);
  } else {
    WriteField(program, 7, 2, program.Colour(2), to);
    WriteField(program, 7, 3, program.Colour(3), from);
  }
  WriteField(program, 7, 4, program.Colour(4), NameField(program, header, qwk::kSubject, extended.subject));

  WriteField(program, 36, 1, label, "Number:");
  WriteField(program, 36, 2, label, "Refer#:");
  WriteField(program, 36, 3, label, "  Read:");
  WriteField(program, 36, 4, label, "  Conf:");

  WriteField(program, 44, 1, program.Colour(5), Fixed(header, qwk::kNumber, 7));
  std::uint8_t reference = header[qwk::kReference];
  WriteField(program, 44, 2, program.Colour(6),
             reference == '0' || reference == ' ' ? std::string("NONE") : Fixed(header, qwk::kReference, 7));

  std::uint8_t status = header[qwk::kStatus];
  std::uint8_t flag_colour = program.Colour(7);
  if (slot == program.RepliesConference && header[qwk::kActive] == qwk::kKilledFlag) {
    WriteField(program, 44, 3, flag_colour, "KILLED");
  } else {
    WriteField(program, 44, 3, flag_colour, ReadStatusText(status));
    std::string marks;
    marks += (flags & kFlagRead) ? "\xFB " : "  ";
    marks += (flags & kFlagMarked) ? "M " : "  ";
    marks += (flags & kFlagReplied) ? "* " : "  ";
    WriteField(program, 48, 3, flag_colour, marks);
  }
  if (IsPrivateStatus(status)) {
    WriteField(program, console.WhereX(), console.WhereY(), program.Colour(8), "\x9E");
    if (program.config.SoundOn) PlaySound(program, kSoundTrill);
  }

  bool forward = read_direction == kReadForward;
  WriteField(program, 61, 2, flag_colour, std::string(forward ? "FORWARD" : "REVERSE") +
                                              std::string(DirectionArrow(forward, last_command)));

  std::string conference_text = "(";
  // The whole name of a listed conference, as far as the row goes.
  const std::string& name = conference.listed && !conference.full_name.empty() ? conference.full_name : conference.name;
  conference_text.append(std::to_string(program.MessageConference)).append(") ").append(name);
  conference_text.resize(std::min<std::size_t>(conference_text.size(), 80 - 44 + 1));
  WriteField(program, 44, 4, program.Colour(9), conference_text);
  WriteField(program, 61, 1, label, "Message      of     ");
  WriteField(program, 69, 1, program.Colour(10), std::to_string(position + 1));
  // A conference of 10,000 messages or more: the count ends at the last
  // column instead of running off the row.
  const std::string count_text = std::to_string(count);
  WriteField(program, std::min(77, 81 - static_cast<int>(count_text.size())), 1, program.Colour(11), count_text);
}
