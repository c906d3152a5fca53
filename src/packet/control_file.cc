#include "packet/control_file.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "packet/conference_table.h"
#include "packet/program.h"
#include "packet/qwk_header.h"
#include "platform/dos_files.h"
#include "platform/trimming.h"

namespace {

constexpr int kBoardNameWidth = 40;
constexpr int kUserNameWidth = 40;
constexpr long kTomCatRegistrationAbove = 20000;
constexpr std::size_t kBbsIdWidth = 8;
// Every one of 65536 conferences with a long name fits many times over; a
// larger file (an archive may unpack to hundreds of megabytes) is read that
// far, so memory stays bounded whatever the packet holds.
constexpr std::size_t kControlFileLimit = 16 * 1024 * 1024;

// The C library's classes in the "C" locale: the control file is code page
// 437, whatever locale the terminal runs in.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The control file as the door wrote it, read the way a DOS text stream
// reads: CR and LF are dropped, a Ctrl-Z ends the file, a line longer than
// the limit is returned in pieces, and numbers are read scanf-style.
class ControlFileReader {
 public:
  explicit ControlFileReader(std::string bytes) : data_(std::move(bytes)) {
    const std::size_t end_of_file = data_.find('\x1A');
    if (end_of_file != std::string::npos) data_.resize(end_of_file);
  }

  // At most `limit` characters of the next line; the line end is consumed
  // only when the whole line fitted. Nothing when the file has ended.
  std::optional<std::string> ReadLine(std::size_t limit) {
    if (pos_ >= data_.size()) return std::nullopt;
    std::string line;
    while (pos_ < data_.size()) {
      const char c = data_[pos_];
      if (c == '\n') {
        ++pos_;
        return line;
      }
      if (c != '\r') {
        if (line.size() == limit) return line;  // the rest is the next line
        line.push_back(c);
      }
      ++pos_;
    }
    return line;
  }

  // A decimal number after any white space (empty lines included), and
  // then all the white space after it. Text that is not a number reads as
  // 0 and is left for the next read. Nothing when the file has ended.
  std::optional<long> ReadNumber() {
    SkipWhiteSpace();
    if (pos_ >= data_.size()) return std::nullopt;
    std::size_t digits = pos_;
    if (data_[digits] == '+' || data_[digits] == '-') ++digits;
    if (digits >= data_.size() || !IsDigit(data_[digits])) return 0L;
    std::size_t end = digits;
    while (end < data_.size() && IsDigit(data_[end])) ++end;
    const long value = LeadingNumber(std::string_view(data_).substr(pos_, end - pos_));
    pos_ = end;
    SkipWhiteSpace();
    return value;
  }

 private:
  void SkipWhiteSpace() {
    while (pos_ < data_.size() && IsWhiteSpace(data_[pos_])) ++pos_;
  }

  std::string data_;
  std::size_t pos_ = 0;
};

void CutTo(std::string& text, std::size_t width) {
  if (text.size() > width) text.resize(width);
}

bool IsBbsIdCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(c) || c == '_' || c == '-';
}

// The board identifier names the reply file and the reply packet and is put
// on archiver command lines, so only a plain DOS-style name is taken, and
// never one beginning with "-", which an archiver would read as an option.
bool IsPlainBbsId(std::string_view id) {
  if (id.empty() || id.size() > kBbsIdWidth || id.front() == '-') return false;
  return std::all_of(id.begin(), id.end(), IsBbsIdCharacter);
}

// The packet's own name stands in for the identifier; a name that is not a
// plain identifier itself (a file "-x.qwk") has its other characters, and
// a leading "-", made '_'.
void UsePacketNameAsBbsId(Program& program) {
  if (program.CurrentPacket < 0 || program.CurrentPacket >= static_cast<int>(program.PacketList.size())) return;
  std::string id = program.PacketList[program.CurrentPacket].name.substr(0, kBbsIdWidth);
  for (char& c : id) {
    if (!IsBbsIdCharacter(c)) c = '_';
  }
  if (!id.empty() && id.front() == '-') id.front() = '_';
  program.BbsId = id;
}

// Line 4: the sysop's name is the text before the first comma.
void TakeSysopLine(Program& program, const std::string& line) {
  const std::size_t comma = line.find(',');
  if (comma == std::string::npos) return;
  std::string name = AsciiUpperCase(line.substr(0, comma));
  name = TrimmedRight(std::move(name));
  program.SysopName = name;
}

// Line 5: registration number, a comma and the board identifier.
void TakeRegistrationLine(Program& program, const std::string& line) {
  const std::size_t comma = line.find(',');
  if (comma == std::string::npos) {
    UsePacketNameAsBbsId(program);
    return;
  }
  std::string id = line.substr(comma + 1);
  id = TrimmedRight(std::move(id));
  if (IsPlainBbsId(id)) {
    program.BbsId = id;
  } else {
    if (!id.empty()) program.RefusedBbsId = id;
    UsePacketNameAsBbsId(program);
  }
  if (LeadingNumber(line) > kTomCatRegistrationAbove && program.DoorType != kDoorMarkMail) {
    program.DoorType = kDoorTomCat;
  }
}

// Line 7: the user's name; "SYSOP" stands for the sysop's name.
void TakeUserLine(Program& program, const std::string& line) {
  std::string& user = program.UserName();
  user = EqualIgnoringAsciiCase(line, "SYSOP") ? program.SysopName : line;
  user = TrimmedRight(std::move(user));
  CutTo(user, kUserNameWidth);
  if (EqualIgnoringAsciiCase(user, program.SysopName)) program.SysopMode = 1;
}

// Line 8: the door's menu file is not wanted in the work directory. Only a
// plain name is acted on, so a packet cannot make us delete anything
// outside the work directory.
void DeleteMenuFile(const std::string& name) {
  if (!IsPlainFileName(name)) return;
  const std::string path = ResolveFileName(name);
  std::error_code ignored;
  if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ignored))) {
    std::filesystem::remove(path, ignored);
  }
}

void ForgetConferenceNames(Program& program) { program.ConferenceTable.ForgetNames("-empty-"); }

// The conference pairs; sets the highest conference number stored.
// A name line is read whole however long it is: cutting it would shift
// every pair after it. Numbers outside 0 to 65535 (no header can name
// them) are skipped, their names still read.
void ReadConferencePairs(ControlFileReader& reader, long pairs, ControlFileContents& contents) {
  for (long i = 0; i < pairs; ++i) {
    const std::optional<long> number = reader.ReadNumber();
    if (!number) break;
    const std::optional<std::string> name = reader.ReadLine(std::string::npos);
    if (*number < 0 || *number > kHighestConferenceNumber) {
      if (!name) break;
      continue;
    }
    const int conference = static_cast<int>(*number);
    contents.highest_conference = std::max(contents.highest_conference, conference);
    if (!name) break;
    contents.conferences.push_back({conference, *name});
  }
}

// A number listed twice keeps the later name.
void TakeConferences(Program& program, const ControlFileContents& contents) {
  for (const ControlConference& conference : contents.conferences) {
    ConferenceRecord& record = program.ConferenceTable[conference.number];
    record.full_name = conference.line;
    record.full_name = TrimmedRight(std::move(record.full_name));
    record.name = conference.line;
    CutTo(record.name, kConferenceNameWidth);
    record.listed = true;
  }
}

// A screen file named by the packet is used only when it is a plain name.
void TakeScreenName(std::string& field, const std::optional<std::string>& line) {
  if (!line) return;
  field = IsPlainFileName(*line) ? *line : std::string();
}

void ReadUserInformation(ControlFileReader& reader, ControlFileContents& contents) {
  std::optional<std::string> count_line = reader.ReadLine(39);
  if (!count_line) return;
  long count = LeadingNumber(*count_line);
  if (count == 0) {
    count_line = reader.ReadLine(39);
    if (!count_line) return;
    count = LeadingNumber(*count_line);
  }
  if (count == 24) count = 25;  // the last value follows a count one short
  const long stored = std::min<long>(count, kUserInfoCount);
  for (long i = 0; i < stored; ++i) {
    const std::optional<std::string> value = reader.ReadLine(39);
    if (!value) return;
    contents.user_info.push_back(*value);
  }
}

void TakeUserInformation(Program& program, const ControlFileContents& contents) {
  ResetUserInfo(program);
  for (std::size_t i = 0; i < contents.user_info.size(); ++i) program.UserInfoTable[i] = contents.user_info[i];
}

}  // namespace

ControlFileContents ParseControlFile(std::string bytes) {
  ControlFileReader reader(std::move(bytes));
  ControlFileContents contents;
  contents.board_line = reader.ReadLine(80);
  reader.ReadLine(79);  // place
  reader.ReadLine(79);  // telephone
  contents.sysop_line = reader.ReadLine(79);
  contents.registration_line = reader.ReadLine(79);
  reader.ReadLine(79);  // packet date and time
  contents.user_line = reader.ReadLine(40);
  contents.menu_file_line = reader.ReadLine(79);
  reader.ReadLine(79);  // door data
  reader.ReadLine(79);

  const std::optional<long> highest_index = reader.ReadNumber();
  // The pairs end with the file at the latest, whatever the count says.
  const long pairs = highest_index ? *highest_index + 1 : 0;
  ReadConferencePairs(reader, pairs, contents);

  contents.welcome_line = reader.ReadLine(12);
  contents.news_line = reader.ReadLine(12);
  contents.goodbye_line = reader.ReadLine(12);
  reader.ReadLine(39);
  ReadUserInformation(reader, contents);
  return contents;
}

Status LoadControlFile(const std::string& dir, ControlFileContents& contents) {
  const std::string path = ResolveFileName(dir + "CONTROL.DAT");
  std::string bytes;
  bool whole = false;
  if (!ReadFileHead(path, kControlFileLimit, bytes, whole)) return Status::Missing(path + " cannot be opened");
  contents = ParseControlFile(std::move(bytes));
  return Status::Ok();
}

Status ReadControlFile(Program& program) {
  ControlFileContents contents;
  Status status = LoadControlFile("", contents);
  if (!status.ok()) return status;
  if (static_cast<int>(program.ConferenceTable.size()) != kConferenceSlots) AllocateConferenceTable(program);

  if (contents.board_line) {
    program.BoardName = *contents.board_line;
    CutTo(program.BoardName, kBoardNameWidth);
  }
  if (contents.sysop_line) TakeSysopLine(program, *contents.sysop_line);
  program.RefusedBbsId.clear();
  if (contents.registration_line) TakeRegistrationLine(program, *contents.registration_line);
  if (contents.user_line) TakeUserLine(program, *contents.user_line);
  if (contents.menu_file_line) DeleteMenuFile(*contents.menu_file_line);

  ForgetConferenceNames(program);
  TakeConferences(program, contents);

  TakeScreenName(program.WelcomeFile, contents.welcome_line);
  TakeScreenName(program.NewsFile, contents.news_line);
  TakeScreenName(program.GoodbyeFile, contents.goodbye_line);
  TakeUserInformation(program, contents);

  program.ConferenceLimit = contents.highest_conference + 3;
  program.PersonalConference = kPersonalSlot;
  program.RepliesConference = kRepliesSlot;
  program.ConferenceTable[kPersonalSlot].name = "Personal";
  program.ConferenceTable[kRepliesSlot].name = "Replies";
  return Status::Ok();
}
