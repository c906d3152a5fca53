#include "compose/header_form.h"

#include <algorithm>
#include <cstdio>

#include "compose/address_book.h"
#include "compose/long_headers.h"
#include "compose/taglines.h"
#include "packet/conference_table.h"
#include "packet/program.h"
#include "packet/qwk_header.h"
#include "packet/reply_file.h"
#include "platform/trimming.h"
#include "ui/boxes.h"
#include "ui/field_editor.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/screen_layers.h"
#include "ui/sound.h"
#include "ui/value_rows.h"
#include "ui/window.h"

namespace {

constexpr int kNameWidth = 25;
// A long subject's field runs to the last column but one of the window.
constexpr int kLongSubjectWidth = 39;
constexpr int kTaglineRow = 13;
constexpr int kCopiesBottom = 24;
constexpr std::uint8_t kHighlight = 0x70;

enum Field { kFromField = 0, kToField, kSubjectField, kConferenceField, kPrivateField, kCopiesField };

bool IsPrivateStatus(std::uint8_t status) { return status == '+' || status == '*' || status == '~' || status == '`'; }

template <typename... Args>
std::string Format(const char* format, Args... args) {
  char text[160];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

const std::vector<std::string>& FormHelp() {
  static const std::vector<std::string> help = {
      " Message Help ",
      " \r\n",
      "  <F1>  - This HELP screen\r\n",
      "  <F2>  - Run CONFIG program\r\n",
      "  <F3>  - Show Hot Keys\r\n",
      "  <F4>  - Shell to DOS\r\n",
      "  <F5>  - Address Book\r\n",
      "  <F7>  - Toggle Tagline switch\r\n",
      "  <F6>  - Add/Modify tagline\r\n",
      "  <F8>  - Menu select a confernece\r\n",
      "  <F9>  - Accept the message     \r\n",
      " <PgUp> - Previous tagline\r\n",
      " <PgDn> - Next tagline\r\n",
      "  <Esc> - Cancel message\r\n",
      " \r\n",
      " <Esc> to exit this help screen",
  };
  return help;
}

// The highest conference number the packet carries, plus one.
int ConferenceCount(const Program& program) { return std::max(program.ConferenceLimit - 2, 0); }

bool IsRealConference(const Program& program, int conference) {
  if (conference < 0 || conference > kHighestConferenceNumber) return false;
  if (conference >= static_cast<int>(program.ConferenceTable.size())) return false;
  if (conference == program.PersonalConference || conference == program.RepliesConference) return false;
  if (IsListedConference(program, conference)) return true;
  // No board's control file read yet (quick entry, before any packet): any
  // number a header can carry may be written to.
  if (program.BbsId.empty()) return true;
  // A number the packet does not carry: "-empty-", or no name at all.
  const std::string& name = program.ConferenceTable[conference].name;
  return !name.empty() && name.rfind("-empty-", 0) != 0;
}

// The whole name of a listed conference, else the table's name.
std::string ConferenceName(const Program& program, int conference) { return DisplayName(program, conference); }

// The conference's name after its number: from column 13 to the window's
// last column but one, running on into the empty row below; a name longer
// than both rows ends with "...".
constexpr int kConferenceNameColumn = 13;
constexpr int kConferenceNameRoom = 35;
constexpr int kConferenceNameRows = 2;

// The widest name the conference picker shows: the classic 11 cells, or
// the longest name, as far as the screen goes.
int PickerWidth(const Program& program, const std::vector<int>& rows) {
  std::size_t longest = 11;
  for (int slot : rows) longest = std::max(longest, ConferenceName(program, slot).size());
  return std::min(static_cast<int>(longest), std::max(program.console.Width() - 4, 11));
}

class Form {
 public:
  Form(Program& program, MessageHeader& header, CarbonCopyList& copies, ExtendedHeader* long_values)
      : program_(program), header_(header), copies_(copies), long_values_(long_values) {
    from_ = HeaderField(header.data(), qwk::kFrom, kNameWidth);
    to_ = HeaderField(header.data(), qwk::kTo, kNameWidth);
    subject_ = HeaderField(header.data(), qwk::kSubject, kNameWidth);
    // A board that takes long values gets them whole, to scroll through.
    if (long_values_ != nullptr && !long_values_->subject.empty()) subject_ = long_values_->subject;
    if (long_values_ != nullptr && !long_values_->to.empty()) to_ = long_values_->to;
    conference_ = ConferenceOfHeader(program, header[qwk::kConference], header[qwk::kConference + 1]);
    private_ = IsPrivateStatus(header[qwk::kStatus]) ? "Y" : "N";
    lowest_ = program.SysopMode ? kFromField : kToField;
  }

  int Run() {
    if (!OpenForm()) return 0;
    int result = EditFields();
    CloseWindow(program_);
    if (result == 0) return 0;
    if (send_copies_ == "Y") result = CarbonCopies();
    if (result == 0) return 0;
    Complete();
    return result;
  }

 private:
  bool OpenForm() {
    if (OpenWindow(program_, 16, 4, 64, 23, 1, " Message Information ", kWindowText) < 0) {
      return false;
    }
    Draw();
    return true;
  }

  // Returns 0 cancelled or 1 accepted. The form is drawn again when the
  // terminal changes its size, with the values as they stand.
  int EditFields() {
    const ScreenLayer layer(program_, Covers::kPart, [this] { OpenForm(); }, 1);
    int field = kToField;
    int result = -1;
    while (result < 0) {
      int key = EditCurrent(field);
      result = Act(key, field);
      if (field > kCopiesField) field = lowest_;
      if (field < lowest_) field = kCopiesField;
    }
    return result;
  }

  std::uint8_t Colour(ColourSlot slot) const { return program_.Colour(slot); }
  bool Sound() const { return program_.config.SoundOn != 0; }
  int ConferenceWidth() const { return ConferenceCount(program_) > 10000 ? 5 : 4; }
  int SubjectWidth() const { return long_values_ != nullptr ? kLongSubjectWidth : kNameWidth; }
  // As many characters as the board takes in To and Subject: the header's
  // 25, or the whole long value for a board that takes long values.
  int Capacity() const { return long_values_ != nullptr ? static_cast<int>(kMaxExtendedValue) : kNameWidth; }
  void WriteTo() { Write(8, 4, Format("%-25.25s", to_.c_str())); }

  void Write(int column, int row, const std::string& text) { program_.console.WriteAt(column, row, text); }

  void Draw() {
    Console& console = program_.console;
    console.SetAttribute(Colour(kWindowText));
    Write(2, 2, Format("From: %-25s", from_.c_str()));
    Write(2, 4, Format("  To: %-25.25s", to_.c_str()));
    Write(2, 6, Format("Subj: %-*.*s", SubjectWidth(), SubjectWidth(), subject_.c_str()));
    Write(2, 8, Format("Conf: %-4d ", conference_));
    WriteConferenceName();
    Write(2, 10, Format("Private: %1s        Send Copies: %1s", private_.c_str(), send_copies_.c_str()));
    Write(2, 12, "Current tagline:");
    WriteTagline();
    Write(2, 15, "<F1> - Help                                   ");
    Write(2, 16, "<F5> - Address Book    <F6> - Add Tagline     ");
    WriteTaglineSwitch();
    Write(2, 18, "<F9> - Accept/Edit     <Esc> - Exit/Cancel");
  }

  void WriteTagline() { Write(2, kTaglineRow, Format("%-*s", kTaglineTextWidth, CurrentTaglineText(program_.config).c_str())); }
  void WriteTaglineSwitch() {
    Write(2, 17, Format("<F7> - Tagline %-3s     <F8> - Pick Conference", program_.config.TaglineOn == 1 ? "ON " : "OFF"));
  }
  void WriteConferenceName() {
    const std::vector<std::string> rows =
        FilledValueRows(ConferenceName(program_, conference_), kConferenceNameRoom, kConferenceNameRows);
    for (int row = 0; row < kConferenceNameRows; ++row) Write(kConferenceNameColumn, 8 + row, rows[row]);
  }

  int EditCurrent(int field) {
    std::uint8_t colour = Colour(kWindowText);
    bool beep = Sound();
    switch (field) {
      case kFromField: {
        int key = EditField(program_, 8, 2, from_, kNameWidth, colour, true, beep);
        program_.config.UserName = from_;
        return key;
      }
      case kToField: {
        int key = EditBoundedField(program_, 8, 4, to_, kNameWidth, Capacity(), colour, true, beep);
        if (TrimmedRight(to_).empty()) {
          to_ = "ALL";
          WriteTo();
        }
        return key;
      }
      case kSubjectField:
        return EditBoundedField(program_, 8, 6, subject_, SubjectWidth(), Capacity(), colour, false, beep);
      case kConferenceField: {
        std::int32_t number = conference_;
        int key = EditField(program_, 8, 8, number, ConferenceWidth(), colour, kFieldNumber32, beep);
        conference_ = number;
        WriteConferenceName();
        return key;
      }
      case kPrivateField:
        return EditField(program_, 11, 10, private_, 1, colour, true, beep);
      default:
        return EditField(program_, 33, 10, send_copies_, 1, colour, true, beep);
    }
  }

  // Returns 0 cancelled, 1 accepted, -1 to go on.
  int Act(int key, int& field) {
    switch (key) {
      case key::kTab:
      case key::kEnter:
      case key::kDown:
        ++field;
        break;
      case key::kShiftTab:
      case key::kUp:
        --field;
        break;
      case key::kEsc:
        return 0;
      case key::kF1:
        ShowHelpBox(program_, FormHelp());
        break;
      case key::kF5:
        to_ = TrimmedRight(to_);
        AddressBook(program_, to_);
        WriteTo();
        break;
      case key::kF6:
        AddTagline(program_, 2, kTaglineRow);
        WriteTagline();
        break;
      case key::kF7:
        program_.config.TaglineOn = program_.config.TaglineOn == 1 ? 0 : 1;
        WriteTaglineSwitch();
        break;
      case key::kF8:
        conference_ = PickConference(program_, conference_);
        Write(8, 8, Format("%-4d", conference_));
        WriteConferenceName();
        break;
      case key::kF9:
        return Check(field) ? 1 : -1;
      case key::kPgUp:
        PreviousTagline(program_.config);
        WriteTagline();
        break;
      case key::kPgDn:
        NextTagline(program_.config);
        WriteTagline();
        break;
      default:
        break;
    }
    return -1;
  }

  bool Check(int& field) {
    to_ = TrimmedRight(to_);
    subject_ = TrimmedRight(subject_);
    if (std::count(to_.begin(), to_.end(), '@') >= 2 && !program_.SysopMode) {
      if (Sound()) PlaySound(program_, kSoundBlip);
      field = kToField;
      return false;
    }
    if (subject_.empty()) {
      if (Sound()) PlaySound(program_, kSoundBlip);
      field = kSubjectField;
      return false;
    }
    if (!IsRealConference(program_, conference_)) {
      if (Sound()) PlaySound(program_, kSoundBuzz);
      ShowWarning(program_, 2, 27, "\n\r Illegal conference number");
      return false;
    }
    return true;
  }

  int CarbonCopies() {
    copies_.fill("");
    copies_[0] = to_.substr(0, kNameWidth);
    if (!OpenCopiesWindow()) return 0;
    int entry = 0;
    int key = 0;
    {
      // At a new size the list stands again with the names as they are;
      // the entry being edited puts back what was typed into it.
      const ScreenLayer layer(program_, Covers::kPart, [this] { OpenCopiesWindow(); }, 1);
      while (key != key::kEsc && key != key::kF9) {
        key = EditField(program_, 6, entry + 1, copies_[entry], kNameWidth, Colour(kWindowText), true, Sound());
        if (key == key::kTab || key == key::kEnter || key == key::kDown) entry = (entry + 1) % kCarbonCopyCount;
        if (key == key::kShiftTab || key == key::kUp) entry = (entry + kCarbonCopyCount - 1) % kCarbonCopyCount;
        if (key == key::kF1) ShowHelpBox(program_, CarbonCopiesHelp());
        if (key == key::kF5) {
          copies_[entry] = TrimmedRight(copies_[entry]);
          AddressBook(program_, copies_[entry]);
          Write(6, entry + 1, Format("%-25s", copies_[entry].c_str()));
        }
      }
    }
    CloseWindow(program_);
    if (key == key::kEsc) return 0;
    for (std::string& copy : copies_) copy = TrimmedRight(copy);
    int count = 0;
    while (count < kCarbonCopyCount && !copies_[count].empty()) ++count;
    return count;
  }

  // The list of copies down the right side of the screen, its keys on the
  // last two rows; on a 24-row screen the window is a row shorter and
  // keeps only the second (F1 names them all).
  bool OpenCopiesWindow() {
    const int bottom = std::min(kCopiesBottom, program_.console.Height() - 1);
    if (OpenWindow(program_, 48, 1, 80, bottom, 0, " Carbon Copies ", kWindowText) < 0) return false;
    for (int i = 0; i < kCarbonCopyCount; ++i) Write(2, i + 1, Format("%2d) %-25s", i + 1, copies_[i].c_str()));
    if (bottom == kCopiesBottom) Write(1, 21, "                  <F5>-Address");
    Write(1, bottom - 2, " <Esc>-Cancel     <F9>-Accept");
    return true;
  }

  void Complete() {
    if (program_.SysopMode) SetHeaderField(header_, qwk::kFrom, kNameWidth, from_);
    SetHeaderField(header_, qwk::kTo, kNameWidth, to_);
    SetHeaderField(header_, qwk::kSubject, kNameWidth, subject_);
    SetReplyConference(header_, conference_);
    program_.MessageConference = conference_;
    header_[qwk::kStatus] = private_ == "Y" ? '*' : ' ';
    header_[qwk::kActive] = qwk::kActiveFlag;
    if (long_values_ != nullptr) {
      long_values_->to = KeptLongValue(long_values_->to, to_, kNameWidth);
      long_values_->subject = KeptLongValue(long_values_->subject, subject_, kLongSubjectWidth);
    }
    if (send_copies_ != "Y") {
      copies_.fill("");
      copies_[0] = to_.substr(0, kNameWidth);
    }
  }

  Program& program_;
  MessageHeader& header_;
  CarbonCopyList& copies_;
  ExtendedHeader* long_values_;
  std::string from_, to_, subject_;
  int conference_ = 0;
  std::string private_;
  std::string send_copies_ = "N";
  int lowest_ = kToField;
};

// The conference picker: a page of names as tall as the screen allows (22
// on 25 rows), from the screen's top to its last row but one.
class Picker {
 public:
  Picker(Program& program, int number) : program_(program), number_(number) {}

  int Run() {
    rows_ = ConferenceRows(program_);
    if (!OpenPickerWindow()) return number_;
    normal_ = program_.console.GetCellColour(5, 2);
    const int count = static_cast<int>(rows_.size());
    if (count == 0) {
      CloseWindow(program_);
      return number_;
    }
    // The list starts on the number shown, or on the first conference after
    // it when the packet does not carry that number.
    const int start = std::min(static_cast<int>(std::lower_bound(rows_.begin(), rows_.end(), number_) - rows_.begin()),
                               count - 1);
    page_ = start / page_rows_;
    row_ = start % page_rows_;
    shown_ = ShowPage(page_);
    int result = -2;
    {
      const ScreenLayer layer(program_, Covers::kPart, [this] { OpenAgain(); }, 1);
      while (result == -2) {
        Highlight(row_, kHighlight);
        int key = ReadKey(program_);
        Highlight(row_, normal_);
        result = Act(key);
        if (row_ >= shown_) row_ = 0;
        if (row_ < 0) row_ = std::max(shown_ - 1, 0);
      }
    }
    CloseWindow(program_);
    return result;
  }

 private:
  // The conference picked, the number it started on for Esc, or -2 to go on.
  int Act(int key) {
    const int last_page = (static_cast<int>(rows_.size()) - 1) / page_rows_;
    switch (key) {
      case key::kEnter: return rows_[static_cast<std::size_t>(page_ * page_rows_ + row_)];
      case key::kEsc: return number_;
      case key::kHome: row_ = 0; break;
      case key::kEnd: row_ = page_rows_ - 1; break;
      case key::kUp: --row_; break;
      case key::kDown: ++row_; break;
      case key::kPgUp:
        if (page_ > 0) shown_ = ShowPage(--page_);
        break;
      case key::kPgDn:
        if (page_ < last_page) shown_ = ShowPage(++page_);
        break;
      case key::kF1: ShowHelpBox(program_, ConferencePickerHelp()); break;
      default: break;
    }
    return -2;
  }

  bool OpenPickerWindow() {
    width_ = PickerWidth(program_, rows_);
    const int bottom = program_.console.Height() - 1;
    page_rows_ = std::max(bottom - 2, 1);
    return OpenWindow(program_, 3, 1, 3 + width_ + 1, bottom, 0, " Conf ", kWindowText) >= 0;
  }

  // At a new size the page is as tall as the new screen allows and holds
  // the conference under the bar, the bar still on it.
  void OpenAgain() {
    const int at = page_ * page_rows_ + row_;
    if (!OpenPickerWindow()) return;
    page_ = at / page_rows_;
    row_ = at % page_rows_;
    shown_ = ShowPage(page_);
    Highlight(row_, kHighlight);
  }

  int ShowPage(int page) {
    Console& console = program_.console;
    console.Clear();
    const int count = static_cast<int>(rows_.size());
    int shown = 0;
    for (int at = page * page_rows_; at < page * page_rows_ + page_rows_ && at < count; ++at) {
      console.WriteAt(1, shown + 1, ConferenceName(program_, rows_[static_cast<std::size_t>(at)]).substr(0, static_cast<std::size_t>(width_)));
      ++shown;
    }
    return shown;
  }

  void Highlight(int row, std::uint8_t attribute) {
    for (int column = 4; column < 4 + width_; ++column) program_.console.SetCellColour(column, row + 2, attribute);
  }

  Program& program_;
  int number_;
  std::vector<int> rows_;  // the conferences listed, as the conference list walks them
  int width_ = 11;  // the names' cells: 11, or the longest name's
  int page_rows_ = 22;
  int page_ = 0;
  int row_ = 0;    // the bar's row on the page, from 0
  int shown_ = 0;  // the names on the page
  std::uint8_t normal_ = 0;
};

}  // namespace

const std::vector<std::string>& CarbonCopiesHelp() {
  static const std::vector<std::string> help = HelpWithGlobalKeys({
      " Carbon Copies Help ",
      " \r\n",
      " <Tab>   - Next name (Enter, Down too)\r\n",
      " <S-Tab> - Previous name (Up too)\r\n",
      "  <F5>   - Take the name from the Address Book\r\n",
      "  <F9>   - Accept the list and write the message\r\n",
      "  <Esc>  - Cancel the message\r\n",
      "  <F1>   - This help\r\n",
  });
  return help;
}

const std::vector<std::string>& ConferencePickerHelp() {
  static const std::vector<std::string> help = HelpWithGlobalKeys({
      " Conference Help ",
      " \r\n",
      " <Up> <Down>   - Move the bar\r\n",
      " <PgUp> <PgDn> - Previous and next page\r\n",
      " <Home> <End>  - First and last row of the page\r\n",
      "   <Enter>     - Take the conference under the bar\r\n",
      "    <Esc>      - Keep the conference as it was\r\n",
      "    <F1>       - This help\r\n",
  });
  return help;
}

int HeaderForm(Program& program, MessageHeader& header, CarbonCopyList& copies, ExtendedHeader* long_values) {
  Form form(program, header, copies, long_values);
  return form.Run();
}

int PickConference(Program& program, int number) {
  Picker picker(program, number);
  return picker.Run();
}
