/*
 * Sets up a temporary work directory for reading tests and fills it either from a generated
 * packet, taken through the steps the packet loop takes, or from hand-written message and index
 * files. The fixture's Program is tied to its RecordingTerminal, whose saved screens feed
 * ShownNumbers and the free readers of reader and conference-list screens. SampleHeader and
 * MessageWithBlockField build raw 128-byte headers for tests of single fields.
 */
#include "testing/reading_fixture.h"

#include <filesystem>

#include "app/hooks.h"
#include "packet/conference_table.h"
#include "packet/control_file.h"
#include "packet/indexes.h"
#include "packet/reply_file.h"

// The members are built before this body, and guard_ is declared after dir_, so it has saved the
// old directory before the change below and restores it when the fixture ends. Work and start
// directory both name the temporary one, so the program's relative file names resolve there.
ReadingWorkDir::ReadingWorkDir() {
  InstallRunHooks(program_);
  AllocateConferenceTable(program_);
  std::filesystem::current_path(dir_.path());
  program_.WorkDir = dir_.path().string();
  program_.StartDir = dir_.path().string();
}

void ReadingWorkDir::OpenPacket(const qwkgen::PacketSpec& contents) {
  Program& program = program_;
  qwkgen::WriteUnpacked(contents, dir_.path().string());
  ReadControlFile(program);
  ScanIndexes(program);
  IndexConversion conversion(program);
  conversion.Prepare();
  // The last regular slot reached is ConferenceLimit - 3, the same bound WriteIndex keeps when it
  // raises the limit to slot + 3; conferences without messages are not converted.
  for (int conference = 0; conference < program.ConferenceLimit - 2; ++conference) {
    if (program.ConferenceTable[conference].message_count > 0) conversion.ConvertConference(conference);
  }
  // The personal index is converted with a progress callback that does nothing.
  conversion.ConvertPersonal([](int) {});
  EndRunIfAskedFor(program, CreateReplyFile(program.BbsId));
  ReplyIndexBuild(program, program.BbsId);
}

void ReadingWorkDir::WriteMessages(const std::string& blocks_after_first) {
  // Block 0 is 128 blanks, so the first byte the caller gives lands at offset 128.
  WriteFile(Path("MESSAGES.DAT"), std::string(128, ' ') + blocks_after_first);
}

void ReadingWorkDir::WriteIndex(int slot, const std::vector<std::uint32_t>& offsets) {
  Program& program = program_;
  std::string index;
  // Each record carries the slot's low byte; for example, slot 300 is written as 44.
  for (std::uint32_t offset : offsets) index += qwkgen::ConvertedIndexRecord(offset, slot & 0xFF);
  WriteFile(Path(IndexFileName(program, slot)), index);
  program.ConferenceTable[slot].message_count = static_cast<int>(offsets.size());
  // For example, slot 5 lifts a limit below 8 to 8 so loops up to limit - 2 reach it; the personal
  // slot and slots above it never move the limit.
  if (program.ConferenceLimit < slot + 3 && slot < kPersonalSlot) program.ConferenceLimit = slot + 3;
}

std::string MessageWithBlockField(const qwkgen::Message& message, int conference, const std::string& block_field) {
  std::string text = qwkgen::TextBlocks(message.lines);
  // The computed count covers the header plus the text blocks, and a message number of 0 is
  // written as 1.
  std::string header = qwkgen::HeaderBytes(message, conference, message.number != 0 ? message.number : 1,
                                         static_cast<int>(text.size() / 128) + 1);
  // The given field is cut or blank-padded to six characters and then overwrites, at offset 116,
  // the count just computed.
  std::string field = block_field.substr(0, 6);
  field.resize(6, ' ');
  header.replace(116, 6, field);
  return header + text;
}

std::vector<std::string> ReadingWorkDir::ShownNumbers() const { return ReaderNumbersShown(terminal_.screens_at_keys); }

std::vector<std::string> ReaderNumbersShown(const std::vector<Console>& screens) {
  std::vector<std::string> numbers;
  for (const Console& screen : screens) {
    std::string row = screen.RowText(1);
    // A reader screen has "Date:" at column 1 and "Number:" at column 36 of row 1; the number is
    // the seven characters from column 44.
    if (row.compare(0, 5, "Date:") != 0 || row.compare(35, 7, "Number:") != 0) continue;
    std::string number = row.substr(43, 7);
    // An all-blank field becomes empty: npos + 1 wraps to 0, so the whole string is erased.
    number.erase(number.find_last_not_of(' ') + 1);
    number.erase(0, number.find_first_not_of(' '));
    // Only back-to-back repeats are dropped, so a message shown, left and shown again appears
    // twice.
    if (numbers.empty() || numbers.back() != number) numbers.push_back(number);
  }
  return numbers;
}

std::vector<std::string> ConferenceListStatuses(const std::vector<Console>& screens) {
  std::vector<std::string> statuses;
  for (const Console& screen : screens) {
    if (screen.RowText(1).find(" Conferences ") == std::string::npos) continue;
    // The status comes from the bottom row, columns 2 to 31.
    std::string status = screen.RowText(screen.Height()).substr(1, 30);
    status.erase(status.find_last_not_of(' ') + 1);
    statuses.push_back(status);
  }
  return statuses;
}

// Every byte starts as a blank; fields go at fixed offsets: status 0, number 1, date 8, time 16,
// To 21, From 46, subject 71, reference 108, block count 116, 0xE1 at 122 and conference 12 at
// 123.
MessageHeader SampleHeader(const std::string& to, const std::string& from, char status) {
  MessageHeader header;
  header.fill(' ');
  auto put = [&header](int offset, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) header[offset + i] = static_cast<std::uint8_t>(text[i]);
  };
  header[0] = static_cast<std::uint8_t>(status);
  put(1, "4711   ");
  put(8, "06-15-94");
  put(16, "12:34");
  put(21, to);
  put(46, from);
  put(71, "Lunch plans");
  put(108, "4700    ");
  put(116, "2     ");
  header[122] = 0xE1;
  header[123] = 12;
  return header;
}
