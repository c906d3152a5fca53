/*
 * Builds the bytes of a QWK mail packet from a PacketSpec and writes them as files, then
 * optionally packs them with zip or arc. ControlFileText, MessagesFile, HeadersDatText,
 * VotingDatText and the index-record helpers each produce one file's bytes. WriteUnpacked writes
 * all of them into a directory. WritePacket does the same in a temporary directory and then runs
 * the archiver in a forked child. MessagesFile records where each message landed (1-based header
 * block and byte offset), in content order. OffsetSections and the index loop consume those places
 * by walking conferences and messages in the same nested order, so that order must stay identical
 * everywhere. The presets at the end build specs for tests.
 */
#include "qwkgen/packet_writer.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <stdexcept>

#include "packet/mbf.h"
#include "platform/dos_files.h"

namespace fs = std::filesystem;

namespace qwkgen {
namespace {

// Headers and text runs are all sized in 128-byte blocks; block counts, header block numbers and
// index records derive from this size.
constexpr int kBlock = 128;
constexpr char kLineEnd = '\xE3';

// A field of the header: the text cut to its width and blank-filled.
void PutField(std::string& header, int offset, int width, const std::string& text) {
  // Only the first `width` characters are copied, replacing exactly that many bytes, so the header
  // stays 128 bytes long and the rest of the field keeps its blanks; a date "6-1-94" in the 8-wide
  // field at 8 fills 8..13 and leaves 14 and 15 blank.
  const std::size_t length = std::min<std::size_t>(text.size(), static_cast<std::size_t>(width));
  header.replace(static_cast<std::size_t>(offset), length, text.substr(0, length));
}

std::string Padded(std::string text, std::size_t size) {
  // resize both pads with blanks and truncates, so a first_block or bbs_id longer than 128 bytes
  // is cut to one block.
  text.resize(size, ' ');
  return text;
}

std::string Line(const std::string& text) { return text + "\r\n"; }

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream's fail state after the write covers both a failed open and a failed write. The
  // exception leaves WriteUnpacked, and WritePacket turns it into false.
  if (!out) throw std::runtime_error("qwkgen: cannot write " + path.string());
}

// Numbers wider than the pad are written in full: 4017 with three-digit naming gives "4017.NDX".
// The case comes only from the naming, not from lower_case_names.
std::string IndexName(const PacketSpec& contents, int conference) {
  char name[24];
  if (contents.index_naming == IndexNaming::kFourDigitsLower) {
    std::snprintf(name, sizeof name, "%04d.ndx", conference);
  } else {
    std::snprintf(name, sizeof name, "%03d.NDX", conference);
  }
  return name;
}

std::string FileName(const PacketSpec& contents, std::string name) {
  if (contents.lower_case_names) {
    // Lowers ASCII A–Z only; every other byte is left as it is.
    for (char& c : name) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return name;
}

// Runs an archiver in a directory with its output discarded; true when it
// exited with status 0.
bool RunArchiver(const std::string& directory, const std::vector<std::string>& argv) {
  // The pointers refer to the caller's strings, which live until exec; execvp needs the
  // terminating null entry.
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    // In the child, stdin, stdout and stderr go to /dev/null, so the archiver's output is
    // discarded and any prompt reads end of file.
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    // A failed chdir or exec ends the child with a nonzero status, which the parent reads as
    // failure. _exit skips the stdio buffers and exit handlers copied from the parent.
    if (chdir(directory.c_str()) != 0) _exit(126);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  // waitpid is retried when a signal interrupts it; any other error counts as failure.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  // A child killed by a signal is not WIFEXITED, so it also yields false.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::string ControlFileText(const PacketSpec& contents) {
  std::string text;
  text += Line(contents.board);
  text += Line(contents.place);
  text += Line(contents.phone);
  text += Line(contents.sysop + ", Sysop");
  char registration[32];
  // The registration number is zero-padded to five digits: 42 with bbs_id "DEMO" gives
  // "00042,DEMO".
  std::snprintf(registration, sizeof registration, "%05ld,", contents.registration);
  text += Line(registration + contents.bbs_id);
  text += Line(contents.packet_date);
  text += Line(contents.user);
  text += Line(contents.menu_file);
  text += Line("0");
  long total = 0;
  for (const Conference& conference : contents.conferences) total += static_cast<long>(conference.messages.size());
  text += Line(std::to_string(total));
  // This is the count of conferences minus one: four conferences give "3", an empty list gives
  // "-1".
  text += Line(std::to_string(static_cast<long>(contents.conferences.size()) - 1));
  for (const Conference& conference : contents.conferences) {
    text += Line(std::to_string(conference.number));
    text += Line(conference.name);
  }
  text += Line(contents.welcome_file);
  text += Line(contents.news_file);
  text += Line(contents.goodbye_file);
  // The user-information block is a "0" line, then the count, then the values. It is left out
  // entirely when there are none, so the file ends after the goodbye name.
  if (!contents.user_info.empty()) {
    text += Line("0");
    text += Line(std::to_string(contents.user_info.size()));
    for (const std::string& value : contents.user_info) text += Line(value);
  }
  return text;
}

std::string TextBlocks(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + kLineEnd;
  // Rounds up to whole blocks: 130 bytes of text become 256, and no lines give an empty string.
  const std::size_t blocks = (text.size() + kBlock - 1) / kBlock;
  return Padded(text, blocks * kBlock);
}

// A default PacketSpec is used, so the count never includes kludge lines unless the default
// long_headers is kQwkeKludges. The text is already a whole number of blocks, so the division is
// exact: 300 bytes pad to 384, giving 3 blocks plus the header, 4 in all.
int BlockCount(const Message& message) { return 1 + static_cast<int>(MessageText({}, message).size() / kBlock); }

namespace {

// Counts with the packet's own settings, so the number written in the header matches the text
// MessageText actually emits.
int BlockCountIn(const PacketSpec& contents, const Message& message) {
  return 1 + static_cast<int>(MessageText(contents, message).size() / kBlock);
}

bool HasLongValues(const Message& message) {
  // utf8 alone counts, so a UTF-8 message gets a HEADERS.DAT section, or under QWKE kludges a
  // prelude of just one E3h, even without long fields.
  return !message.long_to.empty() || !message.long_from.empty() || !message.long_subject.empty() || message.utf8;
}

// "Key: value" lines for the long values of a message.
std::string LongValueLines(const Message& message, const std::string& line_end) {
  std::string lines;
  if (!message.long_to.empty()) lines += "To: " + message.long_to + line_end;
  if (!message.long_from.empty()) lines += "From: " + message.long_from + line_end;
  if (!message.long_subject.empty()) lines += "Subject: " + message.long_subject + line_end;
  return lines;
}

// The value the 25-character header field holds.
std::string FieldValue(const std::string& long_value, const std::string& short_value) {
  // A set long value wins and is cut to 25 characters. Otherwise the short value is passed whole,
  // and PutField cuts it.
  return long_value.empty() ? short_value : long_value.substr(0, 25);
}

}  // namespace

std::string MessageText(const PacketSpec& contents, const Message& message) {
  std::string text;
  if (contents.long_headers == LongHeaders::kQwkeKludges && HasLongValues(message)) {
    // Each kludge line ends with E3h, and one more E3h adds a blank line between the kludges and
    // the text.
    text = LongValueLines(message, std::string(1, kLineEnd)) + kLineEnd;
  }
  if (!message.body.empty()) {
    // A non-empty body is taken raw, with no E3h added, and lines are then ignored.
    text += message.body;
  } else {
    for (const std::string& line : message.lines) text += line + kLineEnd;
  }
  // Empty text gives zero blocks, so a message with no body, lines or kludges (the vote and poll
  // records) is a header only.
  const std::size_t blocks = (text.size() + kBlock - 1) / kBlock;
  return Padded(text, blocks * kBlock);
}

namespace {

// The sections "[<offset in hex>]" of the messages for which `lines` gives
// any, each followed by those lines.
std::string OffsetSections(const PacketSpec& contents, const std::function<std::string(const Message&)>& lines) {
  std::string text;
  std::vector<MessagePlace> places;
  // MESSAGES.DAT is built again just to get the places, so the offsets match the file written from
  // the same contents. `at` stays aligned only because the loops below walk the same order.
  MessagesFile(contents, &places);
  std::size_t at = 0;
  for (const Conference& conference : contents.conferences) {
    for (const Message& message : conference.messages) {
      const MessagePlace& place = places[at++];
      const std::string section_lines = lines(message);
      if (section_lines.empty()) continue;
      char section[32];
      // Lowercase hex without padding: a header at byte 384 gives "[180]".
      std::snprintf(section, sizeof section, "[%x]\r\n", static_cast<unsigned>(place.offset));
      text += section + section_lines;
    }
  }
  return text;
}

}  // namespace

std::string HeadersDatText(const PacketSpec& contents) {
  if (contents.long_headers != LongHeaders::kHeadersDat) return {};
  return OffsetSections(contents, [](const Message& message) {
    if (!HasLongValues(message) && message.message_id.empty() && message.in_reply_to.empty() &&
        message.header_lines.empty()) {
      return std::string();
    }
    // A section's order is Utf8, Message-ID, In-Reply-To, header_lines, then the long values.
    std::string lines = message.utf8 ? "Utf8: true\r\n" : "";
    if (!message.message_id.empty()) lines += "Message-ID: " + message.message_id + "\r\n";
    if (!message.in_reply_to.empty()) lines += "In-Reply-To: " + message.in_reply_to + "\r\n";
    return lines + message.header_lines + LongValueLines(message, "\r\n");
  });
}

std::string VotingDatText(const PacketSpec& contents) {
  // Voting text is copied verbatim; messages with an empty voting string produce no section.
  return OffsetSections(contents, [](const Message& message) { return message.voting; });
}

std::string HeaderBytes(const Message& message, int conference, long number, int blocks) {
  std::string header(kBlock, ' ');
  header[0] = message.status;
  char field[32];
  // Left-justified in 7 characters; a longer number is cut by PutField.
  std::snprintf(field, sizeof field, "%-7ld", number);
  PutField(header, 1, 7, field);
  PutField(header, 8, 8, message.date);
  PutField(header, 16, 5, message.time);
  PutField(header, 21, 25, FieldValue(message.long_to, message.to));
  PutField(header, 46, 25, FieldValue(message.long_from, message.from));
  PutField(header, 71, 25, FieldValue(message.long_subject, message.subject));
  // With no reference the field stays blank rather than reading "0".
  if (message.reference != 0) {
    std::snprintf(field, sizeof field, "%-8ld", message.reference);
    PutField(header, 108, 8, field);
  }
  std::snprintf(field, sizeof field, "%-6d", blocks);
  PutField(header, 116, 6, field);
  header[122] = message.active ? '\xE1' : '\xE2';
  // The conference is stored little-endian in bytes 123–124: 4017 (0x0FB1) gives B1h then 0Fh.
  // Bytes 125–127 stay blank.
  header[123] = static_cast<char>(conference & 0xFF);
  header[124] = static_cast<char>((conference >> 8) & 0xFF);
  return header;
}

std::string MessagesFile(const PacketSpec& contents, std::vector<MessagePlace>* places) {
  // Block 0 holds first_block, so the first message's header lies at byte 128, which is block 2 in
  // 1-based numbering.
  std::string file = Padded(contents.first_block, kBlock);
  long next_number = 1;
  for (const Conference& conference : contents.conferences) {
    for (const Message& message : conference.messages) {
      // An explicit number restarts the sequence: messages after one numbered 50 get 51, 52 and so
      // on.
      const long number = message.number != 0 ? message.number : next_number;
      next_number = number + 1;
      const int blocks = BlockCountIn(contents, message);
      if (places) {
        // header_block is file.size()/128 + 1, taken before the header is appended: at 128 bytes
        // that gives block 2 and offset 128.
        places->push_back({conference.number, static_cast<long>(file.size() / kBlock) + 1,
                           static_cast<std::uint32_t>(file.size()), blocks});
      }
      file += HeaderBytes(message, conference.number, number, blocks);
      file += MessageText(contents, message);
    }
  }
  return file;
}

std::string DoorIndexRecord(long header_block, int conference) {
  // Five bytes: the block number in MBF, then only the conference's low byte, so 4017 is stored as
  // B1h.
  const std::array<std::uint8_t, 4> mbf = DoubleToMbf(static_cast<double>(header_block));
  std::string record(mbf.begin(), mbf.end());
  record.push_back(static_cast<char>(conference & 0xFF));
  return record;
}

std::string ConvertedIndexRecord(std::uint32_t offset, int conference) {
  std::string record;
  // The offset is little-endian: 384 gives 80h 01h 00h 00h.
  for (int i = 0; i < 4; ++i) record.push_back(static_cast<char>((offset >> (8 * i)) & 0xFF));
  record.push_back(static_cast<char>(conference & 0xFF));
  return record;
}

std::string ReplyFileBytes(const std::string& bbs_id, const std::vector<Reply>& replies) {
  std::string file = Padded(bbs_id, kBlock);
  for (const Reply& reply : replies) {
    const int blocks = BlockCount(reply.message);
    // The number field carries the conference. A default spec is used for the text, so long values
    // reach only the cut header fields, never kludge lines.
    std::string header = HeaderBytes(reply.message, reply.conference, reply.conference, blocks);
    // Byte 124 is the high byte of the conference; below 256 it would be zero and is replaced by a
    // blank.
    if (reply.conference < 256) header[124] = ' ';  // the high byte of a small number is written blank
    file += header;
    file += MessageText({}, reply.message);
  }
  return file;
}

bool IsPersonal(const PacketSpec& contents, const Message& message) {
  // Personal when flagged, or when `to` equals the packet's user ignoring ASCII case.
  return message.personal || EqualIgnoringAsciiCase(message.to, contents.user);
}

std::vector<std::string> WriteUnpacked(const PacketSpec& contents, const std::string& dir) {
  // create_directories throws on failure. The returned names are relative to dir, in write order,
  // and PackFiles hands them to the archiver.
  fs::create_directories(dir);
  const fs::path base(dir);
  std::vector<std::string> written;
  auto write = [&](const std::string& name, const std::string& bytes) {
    WriteBytes(base / name, bytes);
    written.push_back(name);
  };

  write(FileName(contents, "CONTROL.DAT"), ControlFileText(contents));
  std::vector<MessagePlace> places;
  // The places filled here feed the index loop below, which must walk conferences and messages in
  // the same order.
  write(FileName(contents, "MESSAGES.DAT"), MessagesFile(contents, &places));
  const std::string headers = HeadersDatText(contents);
  if (!headers.empty()) write(FileName(contents, "HEADERS.DAT"), headers);
  const std::string voting = VotingDatText(contents);
  if (!voting.empty()) write(FileName(contents, "VOTING.DAT"), voting);
  // kNone suppresses every NDX file, PERSONAL.NDX included, though the records are still built.
  const bool indexes = contents.index_naming != IndexNaming::kNone;

  // The door's indexes: one per conference with mail, and the personal one.
  std::string personal;
  std::size_t at = 0;
  for (const Conference& conference : contents.conferences) {
    std::string index;
    for (const Message& message : conference.messages) {
      const MessagePlace& place = places[at++];
      index += DoorIndexRecord(place.header_block, conference.number);
      if (IsPersonal(contents, message)) personal += DoorIndexRecord(place.header_block, conference.number);
    }
    // A conference without messages gets no index file.
    if (indexes && !index.empty()) write(IndexName(contents, conference.number), index);
  }
  if (indexes && contents.personal_index && !personal.empty()) write(FileName(contents, "PERSONAL.NDX"), personal);

  for (const Bulletin& bulletin : contents.bulletins) {
    // Bulletin, new-files, screen and door file names bypass FileName and keep their given case:
    // conference 0, sequence 1 gives "BLT-0.1".
    write("BLT-" + std::to_string(bulletin.conference) + "." + std::to_string(bulletin.sequence), bulletin.text);
  }
  if (!contents.new_files.empty()) write("NEWFILES.DAT", contents.new_files);
  if (!contents.welcome_file.empty() && !contents.welcome_text.empty()) write(contents.welcome_file, contents.welcome_text);
  if (!contents.news_file.empty() && !contents.news_text.empty()) write(contents.news_file, contents.news_text);
  if (!contents.goodbye_file.empty() && !contents.goodbye_text.empty()) write(contents.goodbye_file, contents.goodbye_text);
  // The menu file always gets this fixed text. A name written twice overwrites the earlier file
  // but is listed twice.
  if (!contents.menu_file.empty()) write(contents.menu_file, "The door's menu.\r\n");
  for (const auto& [name, text] : contents.door_files) write(name, text);
  return written;
}

bool PackFiles(const std::string& source_dir, const std::vector<std::string>& names, const std::string& archive_path,
               ArchiveMethod method) {
  // Made absolute because the child changes into source_dir, where a relative path would resolve
  // differently. An old archive is removed first so the archiver does not add to it.
  const std::string archive = fs::absolute(archive_path).string();
  std::error_code ignored;
  fs::remove(archive, ignored);
  std::vector<std::string> argv;
  if (method == ArchiveMethod::kZip) {
    // -j stores names without directories and -q silences zip; arc's "a" adds the files.
    argv = {"zip", "-j", "-q", archive};
  } else {
    argv = {"arc", "a", archive};
  }
  argv.insert(argv.end(), names.begin(), names.end());
  return RunArchiver(source_dir, argv);
}

bool WritePacket(const PacketSpec& contents, const std::string& dir, const std::string& name, ArchiveMethod method) {
  fs::create_directories(dir);
  std::string scratch = (fs::temp_directory_path() / "qwkgen-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place, in the string's own writable buffer.
  if (mkdtemp(scratch.data()) == nullptr) return false;
  bool packed = false;
  // Any exception from writing or packing becomes false, and the scratch directory is removed
  // either way.
  try {
    const std::vector<std::string> names = WriteUnpacked(contents, scratch);
    packed = PackFiles(scratch, names, (fs::path(dir) / (name + ".QWK")).string(), method);
  } catch (const std::exception&) {
    packed = false;
  }
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  return packed;
}

PacketSpec SparsePacket(const std::vector<int>& numbers, int messages_each) {
  // One extra conference is built. Conference 0 keeps its number, and the others take the given
  // numbers in order.
  PacketSpec contents = SimplePacket(1 + static_cast<int>(numbers.size()), messages_each);
  contents.conferences[0].name = "Private mail for you and nobody else";
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    Conference& conference = contents.conferences[i + 1];
    conference.number = numbers[i];
    conference.name = "Conference number " + std::to_string(numbers[i]) + " of a board of today";
    for (std::size_t m = 0; m < conference.messages.size(); ++m) {
      conference.messages[m].lines[0] =
          "Message " + std::to_string(m + 1) + " of conference " + std::to_string(numbers[i]) + ".";
    }
  }
  return contents;
}

PacketSpec TodaysBoardPacket(int big) {
  // Gives conferences[0..3] as 0, 1001, 4001 and 4017, each with three messages, so the indexes
  // 0–2 used below exist.
  PacketSpec contents = SparsePacket({1001, 4001, 4017}, 3);
  contents.board = "A Board Of Today";
  contents.index_naming = IndexNaming::kFourDigitsLower;
  contents.lower_case_names = true;
  contents.personal_index = false;
  std::vector<Message>& main = contents.conferences[0].messages;
  // None of the three default messages is to the user (only m % 5 == 4 would be), so this makes
  // one personal.
  main[0].to = contents.user;
  main[0].long_subject = "A subject far longer than the twenty-five characters of the header";
  main[1].utf8 = true;
  main[1].subject = "Gr\xC3\xBC\xC3\x9F" "e";
  // The body replaces lines for this message, so it is written raw with line feeds.
  main[1].body = "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln!\nPrices in \xE2\x82\xAC, lines ended by line feeds.\n";
  main[2].body = "\x01hBright\x01n and plain: Ctrl-A colour codes.\xE3";
  Message vote;
  vote.status = 'V';
  vote.subject = "Re: Which editor?";
  vote.voting = "[vote:<9.main@TODAY>]\r\nUpVote = true\r\nSubject: Re: Which editor?\r\nSender: SYSOP\r\n\r\n";
  main.push_back(vote);
  Message poll;
  poll.status = 'V';
  poll.subject = "Which editor?";
  poll.voting = "[poll:<8.main@TODAY>]\r\nPollAnswer0 = vi\r\nPollAnswer1 = emacs\r\nSubject: Which editor?\r\n\r\n";
  main.push_back(poll);
  contents.door_files = {{"DOOR.ID", "DOOR = Synchronet\r\nVERSION = 3.21a\r\nCONTROLNAME = TODAY\r\n"},
                         {"TOREADER.EXT", "ALIAS tuser\r\nAREA 4017 aOHR\r\nTWIT Spam King\r\nKEYWORD modem\r\n"}};
  // Who answers whom: in HEADERS.DAT in conference 1001, in kludge lines
  // in conference 4017 (where a twit writes too).
  std::vector<Message>& linked = contents.conferences[1].messages;
  for (std::size_t m = 0; m < linked.size(); ++m) {
    linked[m].message_id = "<" + std::to_string(m + 1) + ".talk@today>";
    if (m > 0) linked[m].in_reply_to = "<1.talk@today>";
  }
  linked[2].lines.push_back("My modem answers at 2400 baud.");
  std::vector<Message>& kludged = contents.conferences[3].messages;
  kludged[0].lines.insert(kludged[0].lines.begin(), "@MSGID: 1:2/3 00000001");
  kludged[1].lines.insert(kludged[1].lines.begin(), {"@MSGID: 1:2/3 00000002", "@REPLY: 1:2/3 00000001"});
  kludged[2].lines.insert(kludged[2].lines.begin(), {"@MSGID: 1:2/3 00000003", "@REPLY: 1:2/3 00000002"});
  kludged[1].from = "SPAM KING";
  std::vector<Message>& many = contents.conferences[2].messages;
  // The three default messages of 4001 are replaced by `big` ones. Those with m % 50 == 7 (m = 7,
  // 57, …) are to the user.
  many.clear();
  for (int m = 0; m < big; ++m) {
    Message message;
    message.to = m % 50 == 7 ? contents.user : "ALL";
    message.subject = "Topic " + std::to_string(m % 97);
    message.lines = {"Message " + std::to_string(m + 1) + " of conference 4001.", "A second line of text."};
    many.push_back(std::move(message));
  }
  return contents;
}

PacketSpec SimplePacket(int conferences, int messages_each) {
  PacketSpec contents;
  for (int c = 0; c < conferences; ++c) {
    // Conferences are numbered 0 to n−1. Message numbers stay 0, so MessagesFile numbers them
    // consecutively across conferences.
    Conference conference{c, c == 0 ? "Main Board" : "Conf " + std::to_string(c), {}};
    for (int m = 0; m < messages_each; ++m) {
      Message message;
      // contents.user is read here, so changing the user afterwards does not retarget these
      // messages.
      message.to = (m % 5 == 4) ? contents.user : "ALL";
      message.from = "Writer " + std::to_string(m % 7);
      message.subject = "Topic " + std::to_string(m / 3);
      message.lines = {"Message " + std::to_string(m + 1) + " of conference " + std::to_string(c) + ".",
                       "A second line of text."};
      conference.messages.push_back(std::move(message));
    }
    contents.conferences.push_back(std::move(conference));
  }
  return contents;
}

}  // namespace qwkgen
