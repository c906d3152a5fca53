// Test support for the reading code: a generated packet opened in a
// temporary work directory the way the packet loop opens it (control file
// read, indexes scanned and converted, reply file created), and small
// builders for hand-made message files with damaged parts. Used by the
// tests of src/reading and src/screens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "packet/message_text.h"
#include "qwkgen/packet_writer.h"
#include "testing/recording_terminal.h"
#include "testing/test_support.h"

class ReadingWorkDir {
 public:
  ReadingWorkDir();
  Program& program() { return program_; }
  RecordingTerminal& terminal() { return terminal_; }
  System& system() { return system_; }
  const TempDir& dir() const { return dir_; }
  std::string Path(const std::string& name) const { return dir_ / name; }

  // Writes the packet's files into the work directory and opens it: the
  // control file, the index scan and conversion, the reply file.
  void OpenPacket(const qwkgen::PacketSpec& contents);

  // Hand-made conference files: MESSAGES.DAT from raw bytes (block 0 is
  // added in front), and a converted index of the given offsets with its
  // message count set in the conference table.
  void WriteMessages(const std::string& blocks_after_first);
  void WriteIndex(int slot, const std::vector<std::uint32_t>& offsets);

  // The message numbers of the reader screens at the key waits so far, one
  // entry per message shown (a message redrawn counts once).
  std::vector<std::string> ShownNumbers() const;

 private:
  System system_;
  RecordingTerminal terminal_;
  Program program_{system_, terminal_};
  TempDir dir_;
  CurrentDirGuard guard_;
};

// The message numbers of the reader screens among `screens` (one entry per
// message shown; a message redrawn counts once).
std::vector<std::string> ReaderNumbersShown(const std::vector<Console>& screens);

// The status line (its first 30 characters, trailing blanks cut) at every
// screen among `screens` that shows the conference list.
std::vector<std::string> ConferenceListStatuses(const std::vector<Console>& screens);

// A header and text for a message with the given block-count field (six
// characters, as they stand in the header).
std::string MessageWithBlockField(const qwkgen::Message& message, int conference, const std::string& block_field);

// A header with every field set, as a door writes it: number 4711 of
// 06-15-94 12:34 in conference 12, subject "Lunch plans", a reply to 4700,
// two blocks, active.
MessageHeader SampleHeader(const std::string& to, const std::string& from, char status = ' ');
