#include "reading/header_display.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "packet/indexes.h"
#include "packet/message_body.h"
#include "packet/program.h"
#include "platform/trimming.h"
#include "packet/qwk_header.h"
#include "platform/unicode_text.h"
#include "ui/sound.h"
#include "ui/value_rows.h"

namespace {

// Writes text at a window position, every byte as its glyph (header fields
// come from the packet), and leaves the cursor right after it.
void WriteField(Screen& screen, int x, int y, std::uint8_t colour, std::string_view text) {
  Console& console = screen.console;
  console.SetAttribute(colour);
  console.WriteAt(x, y, text);
  console.GotoXY(x + static_cast<int>(text.size()), y);
}

// The same for UTF-8 text (the names and the subject, in the message's
// own characters).
void WriteValue(Screen& screen, int x, int y, std::uint8_t colour, std::string_view text) {
  Console& console = screen.console;
  console.SetAttribute(colour);
  console.WriteTextAt(x, y, text);
  console.GotoXY(x + TextWidth(text), y);
}

// UTF-8 text blank-filled to `width` cells, on the left or the right.
std::string FilledToCells(const std::string& text, int width, bool on_the_left) {
  const std::string blanks(static_cast<std::size_t>(std::max(width - TextWidth(text), 0)), ' ');
  return on_the_left ? blanks + text : text + blanks;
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

constexpr int kValueColumn = 7;
// The room a value has beside the middle column (columns 7 to 34), and on
// a row of its own (columns 7 to 80).
constexpr int kValueRoom = 28;
constexpr int kWholeRowRoom = 74;
constexpr int kConferenceColumn = 44;
constexpr int kConferenceRoom = 37;  // columns 44 to 80
// A value or a conference name takes at most this many rows (148 and 74
// characters: more than the boards send), so the text keeps its window.
constexpr int kMostValueRows = 2;
constexpr int kMostConferenceRows = 2;

// A name or subject as shown, in UTF-8: the whole long value from the
// board's extended headers, else the header's own 25 characters (blank
// filled on the left when a zero byte ends them early, as printf pads).
// Read in the set the message's text is in (see FieldCharset).
std::string NameText(const HeaderView& view, int offset, const std::string& long_value) {
  const TextCharset& charset = view.charset;
  if (long_value.size() > static_cast<std::size_t>(qwk::kNameWidth)) {
    return TrimmedRight(HeaderValueUtf8(long_value, charset));
  }
  const std::string field = RawField(view.header, offset, qwk::kNameWidth);
  const bool cut_short = field.size() < static_cast<std::size_t>(qwk::kNameWidth);
  return FilledToCells(HeaderValueUtf8(field, charset), qwk::kNameWidth, cut_short);
}

struct LeftField {
  const char* label;
  ColourSlot colour_slot;
  std::string text;
};

// Rows 2 to 4 of the classic layout: the two names (From first for a
// TomCat! packet) and the subject.
std::array<LeftField, 3> LeftFields(const HeaderView& view) {
  const ExtendedHeader& extended = view.long_values;
  LeftField to{"  To:", kHeaderTo, NameText(view, qwk::kTo, extended.to)};
  LeftField from{"From:", kHeaderFrom, NameText(view, qwk::kFrom, extended.from)};
  LeftField subject{"Subj:", kHeaderSubject, NameText(view, qwk::kSubject, extended.subject)};
  if (view.from_first) return {from, to, subject};
  return {to, from, subject};
}

// "(number) name", with the whole name of a listed conference.
std::string ConferenceText(const HeaderView& view) {
  const ConferenceRecord& conference = view.conference;
  const std::string& name = conference.listed && !conference.full_name.empty() ? conference.full_name : conference.name;
  return "(" + std::to_string(view.conference_number) + ") " + name;
}

// Where each part of the header goes. A value that fits beside the middle
// column keeps its classic place; a longer one gets rows of its own from
// column 7 to the end of the row, and the middle and right columns of its
// classic row follow on the row after it. The conference runs on below
// itself from column 44.
struct HeaderRows {
  std::array<std::vector<std::string>, 3> values;  // the rows of each left value
  std::array<bool, 3> own_rows{};                  // the value has rows of its own
  std::array<int, 3> value_row{};                  // its first row
  std::array<int, 3> middle_row{};                 // the row of the middle and right columns beside it
  std::vector<std::string> conference;             // the rows of "(number) name"
  int separator_row = 5;
};

HeaderRows LayOutRows(const std::array<LeftField, 3>& fields, const std::string& conference_text) {
  HeaderRows rows;
  int row = 2;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string& text = fields[i].text;
    rows.own_rows[i] = TextWidth(text) > kValueRoom;
    rows.values[i] = rows.own_rows[i] ? ValueRows(text, kWholeRowRoom, kMostValueRows) : std::vector<std::string>{text};
    rows.value_row[i] = row;
    if (rows.own_rows[i]) row += static_cast<int>(rows.values[i].size());
    rows.middle_row[i] = row++;
  }
  rows.conference = ValueRows(conference_text, kConferenceRoom, kMostConferenceRows);
  rows.separator_row = row + static_cast<int>(rows.conference.size()) - 1;
  return rows;
}

// "Message <position> of <count>" in its classic columns while both
// figures have at most four digits; wider figures end at the last column
// with a blank on each side of "of", so they never run together.
void WritePositionAndCount(Screen& screen, int position, int count) {
  const std::string at = std::to_string(position + 1);
  const std::string of = std::to_string(count);
  const std::uint8_t label = screen.Colour(kHeaderLabels);
  if (at.size() <= 4 && of.size() <= 4) {
    WriteField(screen, 61, 1, label, "Message      of     ");
    WriteField(screen, 69, 1, screen.Colour(kHeaderPosition), at);
    WriteField(screen, 77, 1, screen.Colour(kHeaderCount), of);
    return;
  }
  const int start = 81 - static_cast<int>(std::string("Message  of ").size() + at.size() + of.size());
  WriteField(screen, start, 1, label, "Message ");
  WriteField(screen, start + 8, 1, screen.Colour(kHeaderPosition), at);
  WriteField(screen, start + 8 + static_cast<int>(at.size()), 1, label, " of ");
  WriteField(screen, start + 12 + static_cast<int>(at.size()), 1, screen.Colour(kHeaderCount), of);
}

// Rows 1 to 4 of the left column: the labels, the date and time, and the
// name and subject values in their rows.
void WriteLeftColumn(Screen& screen, const MessageHeader& header, const std::array<LeftField, 3>& fields,
                     const HeaderRows& rows) {
  const std::uint8_t label = screen.Colour(kHeaderLabels);
  WriteField(screen, 1, 1, label, "Date:");
  WriteField(screen, 7, 1, screen.Colour(kHeaderDate), Fixed(header, qwk::kDate, 8) + " (" + Fixed(header, qwk::kTime, 5) + ")");
  for (std::size_t i = 0; i < fields.size(); ++i) {
    WriteField(screen, 1, rows.value_row[i], label, fields[i].label);
    for (std::size_t piece = 0; piece < rows.values[i].size(); ++piece) {
      const std::string& text = rows.values[i][piece];
      // A long value that fits keeps the room up to the middle column.
      const bool padded = !rows.own_rows[i] && TextWidth(text) > qwk::kNameWidth;
      WriteValue(screen, kValueColumn, rows.value_row[i] + static_cast<int>(piece),
                 screen.Colour(fields[i].colour_slot), padded ? FilledToCells(text, kValueRoom, false) : text);
    }
  }
}

// "YES", "NO" or "KILLED", the flag marks and the private mark, on `row`.
void WriteReadStatus(Screen& screen, const MessageHeader& header, std::uint8_t flags, bool in_replies, int row) {
  Console& console = screen.console;
  const std::uint8_t status = header[qwk::kStatus];
  const std::uint8_t flag_colour = screen.Colour(kHeaderFlags);
  if (in_replies && header[qwk::kActive] == qwk::kKilledFlag) {
    WriteField(screen, 44, row, flag_colour, "KILLED");
  } else {
    WriteField(screen, 44, row, flag_colour, ReadStatusText(status));
    std::string marks;
    marks += (flags & kFlagRead) ? "\xFB " : "  ";
    marks += (flags & kFlagMarked) ? "M " : "  ";
    marks += (flags & kFlagReplied) ? "* " : "  ";
    WriteField(screen, 48, row, flag_colour, marks);
  }
  if (IsPrivateStatus(status)) {
    WriteField(screen, console.WhereX(), console.WhereY(), screen.Colour(kHeaderPrivateMark), "\x9E");
    if (screen.settings.SoundOn) PlaySound(screen, kSoundTrill);
  }
}

// The middle and right columns: number, reference, read status and
// conference, beside the rows of the values they stand with; the direction
// on the reference's row.
void WriteMiddleColumns(Screen& screen, const HeaderView& view, const HeaderRows& rows) {
  const MessageHeader& header = view.header;
  const std::uint8_t label = screen.Colour(kHeaderLabels);
  const int refer_row = rows.middle_row[0];
  const int read_row = rows.middle_row[1];
  const int conference_row = rows.middle_row[2];
  WriteField(screen, 36, 1, label, "Number:");
  WriteField(screen, 36, refer_row, label, "Refer#:");
  WriteField(screen, 36, read_row, label, "  Read:");
  WriteField(screen, 36, conference_row, label, "  Conf:");

  WriteField(screen, 44, 1, screen.Colour(kHeaderNumber), Fixed(header, qwk::kNumber, 7));
  const std::uint8_t reference = header[qwk::kReference];
  WriteField(screen, 44, refer_row, screen.Colour(kHeaderReference),
             reference == '0' || reference == ' ' ? std::string("NONE") : Fixed(header, qwk::kReference, 7));
  WriteReadStatus(screen, header, view.flags, view.in_replies, read_row);

  const bool forward = view.read_direction == kReadForward;
  WriteField(screen, 61, refer_row, screen.Colour(kHeaderFlags),
             std::string(forward ? "FORWARD" : "REVERSE") + std::string(DirectionArrow(forward, view.last_command)));
  for (std::size_t piece = 0; piece < rows.conference.size(); ++piece) {
    WriteField(screen, kConferenceColumn, conference_row + static_cast<int>(piece), screen.Colour(kHeaderConference),
               rows.conference[piece]);
  }
}

}  // namespace

HeaderView MessageInViewHeader(const Program& program, const MessageHeader& header,
                               const ConferenceRecord& conference) {
  return HeaderView{.header = header,
                    .long_values = program.CurrentExtended,
                    .charset = FieldCharset(program.CurrentMessage),
                    .from_first = program.DoorType == kDoorTomCat,
                    .conference = conference,
                    .conference_number = program.MessageConference};
}

int HeaderHeight(const HeaderView& view) { return LayOutRows(LeftFields(view), ConferenceText(view)).separator_row; }

void ShowHeader(Screen& screen, const HeaderView& view) {
  Console& console = screen.console;
  const std::uint8_t label = screen.Colour(kHeaderLabels);
  console.SetAttribute(label);
  console.Clear();

  const std::array<LeftField, 3> fields = LeftFields(view);
  const HeaderRows rows = LayOutRows(fields, ConferenceText(view));
  WriteLeftColumn(screen, view.header, fields, rows);
  // The separator runs the whole width, as the text below it does.
  WriteField(screen, 1, rows.separator_row, label,
             std::string(static_cast<std::size_t>(console.Window().Width()), screen.settings.SeparatorChar2));
  WriteMiddleColumns(screen, view, rows);
  WritePositionAndCount(screen, view.position, view.count);
}

int ShowHeaderAboveText(Screen& screen, const HeaderView& view) {
  Console& console = screen.console;
  const int text_top = HeaderHeight(view) + 1;
  console.SetWindow(1, 1, console.Width(), text_top);
  ShowHeader(screen, view);
  console.SetWindow(1, text_top, console.Width(), console.Height());
  console.SetAttribute(screen.Colour(kMessageText));
  return text_top;
}
