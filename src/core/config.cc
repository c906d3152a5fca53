#include "core/config.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/byte_order.h"
#include "platform/dos_files.h"

namespace {

constexpr int kVersionWidth = 9;
constexpr int kUserNameWidth = 26;

// The bytes of one text field: at most width - 1 characters and zeros up to
// the width, so the field always holds its terminator.
std::string EncodeText(const std::string& text, int width) {
  std::string field = text.substr(0, std::min<std::size_t>(text.size(), width - 1));
  field.resize(width, '\0');
  return field;
}

// The user's name is kept in memory with up to 40 characters but the file
// holds only its first 26 bytes; a name that long fills the field without
// a terminator.
std::string EncodeFullText(const std::string& text, int width) {
  std::string field = text.substr(0, std::min<std::size_t>(text.size(), width));
  field.resize(width, '\0');
  return field;
}

std::string DecodeText(std::string_view field) {
  return std::string(field.substr(0, std::min(field.size(), field.find('\0'))));
}

std::string EncodeWord(int value) {
  std::string bytes;
  AppendLittleEndian16(bytes, static_cast<std::uint16_t>(value));
  return bytes;
}

int DecodeWord(std::string_view field) {
  return static_cast<std::int16_t>(LittleEndian16(field.data()));
}

// Appends the fields in file order.
class FieldWriter {
 public:
  void Word(int value) { bytes_ += EncodeWord(value); }
  void Char(char value) { bytes_ += value; }
  void Text(const std::string& text, int width) { bytes_ += EncodeText(text, width); }
  void FullText(const std::string& text, int width) { bytes_ += EncodeFullText(text, width); }
  void Colours(const std::array<std::uint16_t, kColourSlots>& colours) {
    for (std::uint16_t colour : colours) Word(colour);
  }
  void Raw(const std::uint8_t* data, int width) { bytes_.append(reinterpret_cast<const char*>(data), width); }
  std::string& bytes() { return bytes_; }

 private:
  std::string bytes_;
};

// Takes the fields in file order from the file's bytes. A field the bytes
// reach only in part gets those bytes laid over its present value, the
// way a short read fills the front of a buffer; a field past the end keeps
// its value.
class FieldReader {
 public:
  explicit FieldReader(std::string_view bytes) : bytes_(bytes) {}

  void Word(int& value) { value = DecodeWord(Take(EncodeWord(value))); }
  void Char(char& value) { value = Take(std::string(1, value))[0]; }
  void Text(std::string& text, int width) { text = DecodeText(Take(EncodeText(text, width))); }
  void FullText(std::string& text, int width) { text = DecodeText(Take(EncodeFullText(text, width))); }
  void Colours(std::array<std::uint16_t, kColourSlots>& colours) {
    for (std::uint16_t& colour : colours) {
      int value = colour;
      Word(value);
      colour = static_cast<std::uint16_t>(value);
    }
  }
  void Raw(std::uint8_t* data, int width) {
    const std::string field = Take(std::string(reinterpret_cast<const char*>(data), width));
    std::memcpy(data, field.data(), width);
  }
  void Skip(std::size_t count) { position_ += count; }

 private:
  std::string Take(std::string field) {
    if (position_ < bytes_.size()) {
      const std::size_t present = std::min(field.size(), bytes_.size() - position_);
      field.replace(0, present, bytes_.substr(position_, present));
    }
    position_ += field.size();
    return field;
  }

  std::string_view bytes_;
  std::size_t position_ = 0;
};

// Every field between the version and the tagline table, in file order.
// One list serves both directions, so the two can never disagree.
template <class Fields, class Record>
void VisitFixedFields(Fields& fields, Record& config) {
  fields.Word(config.UntaggedCount);
  fields.FullText(config.UserName, kUserNameWidth);
  fields.Word(config.CurrentTagline);
  fields.Text(config.ArcExtract, 64);
  fields.Text(config.ArcAdd, 64);
  fields.Text(config.ZipExtract, 64);
  fields.Text(config.ZipAdd, 64);
  fields.Text(config.EditorCommand, 64);
  fields.Text(config.EditorOptions, 46);
  fields.Text(config.QuoteToEditor, 2);
  fields.Colours(config.ColourTable);
  fields.Text(config.QuoteFileName, 13);
  fields.Text(config.MessageFileName, 13);
  fields.Text(config.PacketDir, 64);
  fields.Text(config.ReplyDir, 64);
  fields.Text(config.SaveDir, 64);
  fields.Text(config.ProgramDir, 64);
  fields.Text(config.AddressBookFile, 64);
  fields.Word(config.AutoTagline);
  fields.Word(config.SoundOn);
  fields.Word(config.SavePlace);
  fields.Word(config.ReadDirection);
  fields.Word(config.HeaderFormWhen);
  fields.Word(config.QuoteHeader);
  fields.Word(config.ShowCounts);
  fields.Word(config.PersonalAlert);
  fields.Word(config.RepliesInPacket);
  fields.Word(config.ReadAll);
  fields.Word(config.UnpackReplies);
  fields.Word(config.DirectVideo);
  fields.Word(config.WipeWork);
  fields.Char(config.SeparatorChar1);
  fields.Char(config.SeparatorChar2);
  fields.Word(config.QuoteStyle);
  fields.Text(config.QuotePrefix, 4);
  fields.Word(config.TaglineOn);
  fields.Word(config.TaglineCount);
}

bool VersionMatches(const std::array<std::uint8_t, 9>& version) {
  const std::string_view stored(reinterpret_cast<const char*>(version.data()), version.size());
  return DecodeText(stored) == kConfigVersion;
}

int TaglinesToKeep(int count) { return std::clamp(count, 0, kTaglineCapacity); }

}  // namespace

std::string SerializeConfig(const ConfigRecord& config) {
  // The count written must agree with the entries that follow it.
  ConfigRecord record = config;
  record.TaglineCount = TaglinesToKeep(config.TaglineCount);
  record.TaglineTable.resize(record.TaglineCount);

  FieldWriter writer;
  writer.Raw(record.Version.data(), kVersionWidth);
  VisitFixedFields(writer, std::as_const(record));
  for (const std::string& tagline : record.TaglineTable) writer.Text(tagline, kTaglineWidth);
  for (const std::string& command : record.HotKeyTable) writer.Text(command, kHotKeyWidth);
  return std::move(writer.bytes());
}

bool ParseConfig(std::string_view bytes, ConfigRecord& config) {
  config.TaglineCount = 0;
  FieldReader reader(bytes);
  reader.Raw(config.Version.data(), kVersionWidth);
  if (!VersionMatches(config.Version)) return false;

  VisitFixedFields(reader, config);
  // A count beyond the table's 50 entries (a damaged file) keeps the first
  // 50 taglines; the hot keys still come from where the file's own count
  // puts them.
  const int count_in_file = std::max(config.TaglineCount, 0);
  config.TaglineCount = TaglinesToKeep(count_in_file);
  config.TaglineTable.resize(config.TaglineCount);
  for (std::string& tagline : config.TaglineTable) reader.Text(tagline, kTaglineWidth);
  reader.Skip(static_cast<std::size_t>(count_in_file - config.TaglineCount) * kTaglineWidth);
  for (std::string& command : config.HotKeyTable) reader.Text(command, kHotKeyWidth);

  config.CurrentTagline = std::min(config.CurrentTagline, config.TaglineCount);
  return true;
}

bool ConfigVersionMatches(const ConfigRecord& config) { return VersionMatches(config.Version); }

Status ReadConfigFile(const std::string& path, ConfigRecord& config) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes).ok()) return Status::Missing(path + " cannot be opened");
  if (!ParseConfig(bytes, config)) return Status::WrongVersion(path + " is not a " + kConfigVersion + " file");
  return Status::Ok();
}

bool IsDefaultCommand(std::string_view command, std::string_view default_command) {
  const std::size_t first = command.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  const std::size_t last = command.find_last_not_of(' ');
  return command.substr(first, last - first + 1) == default_command;
}
