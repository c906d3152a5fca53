/*
 * Carries out the add, drop and reset commands for one conference of the table. For most doors
 * each command appends a control message to the reply file, built from ControlMessageHeader and
 * the single block from ControlMessageText. For MarkMail, Add first asks for a starting number
 * that goes into the subject. For MarkMail, Reset reads the conference's four-byte pointer from
 * the pointer file and writes the new value back in place. The number windows all go through
 * AskNumber, and a command that goes ahead ends with a pause after its status line.
 */
#include "compose/conference_commands.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "compose/message_entry.h"
#include "packet/program.h"
#include "packet/qwk_header.h"
#include "packet/reply_file.h"
#include "platform/byte_order.h"
#include "platform/dos_files.h"
#include "ui/boxes.h"
#include "ui/field_editor.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/screen_layers.h"
#include "ui/window.h"

namespace {

constexpr int kStatusPauseMs = 2000;
// The default width of the number field; AskNumber widens the window by however much a wider field
// adds.
constexpr int kNumberLength = 9;
// Padded to one block by ControlMessageText.
constexpr char kControlText[] = "Add, Drop, or Reset this conference.";

const std::vector<std::string>& AddHelp() {
  static const std::vector<std::string> lines = {
      " Add Conference Help ",
      " \r\n",
      " This command will add this conference. Enter the\r\n",
      " message number you wish to start with. A negative\r\n",
      " number will be subtracted from the high message pointer,\r\n",
      " giving you a new message pointer. Entering a 0 will\r\n",
      " simply add the conference without changing your message\r\n",
      " pointer.\r\n",
      " \r\n",
      "              <Esc> to exit this help screen"};
  return lines;
}

const std::vector<std::string>& ResetHelp() {
  static const std::vector<std::string> lines = {
      " Reset Conference Help ",
      " \r\n",
      " This command will allow you to reset your message\r\n",
      " pointer. The current message pointer will be displayed,\r\n",
      " allowing you to make any neccessary changes.\r\n",
      " \r\n",
      "             <Esc> to exit this help screen"};
  return lines;
}

// A small window asking for a message number: `label` at column 2 of row 2,
// the number after it, "F1 - Help" at row 4. F1 shows the help and goes on
// editing. True for Enter, false for Esc.
struct NumberWindow {
  int left, top, right, bottom;
  const char* title;
  const char* label;
  int number_column;
  const std::vector<std::string>& help;
};

bool AskNumber(Program& program, const NumberWindow& window, std::int32_t& value, int width = kNumberLength) {
  // A wider field widens the window by as much.
  const int right = window.right + std::max(width - kNumberLength, 0);
  // The number as it stands shows under a help box opened over the window.
  const auto draw = [&program, &window, &value, right] {
    const bool opened =
        OpenWindow(program, window.left, window.top, right, window.bottom, 0, window.title, kQuestionText) >= 0;
    program.console.SetAttribute(program.Colour(kQuestionText));
    program.console.WriteAt(2, 2, window.label);
    program.console.WriteAt(window.number_column, 2, std::to_string(value));
    program.console.WriteAt(2, 4, "F1 - Help");
    return opened;
  };
  const bool opened = draw();
  int key = 0;
  {
    // At a new size the window stands again; the number typed so far goes
    // back into its field.
    const ScreenLayer layer(program, Covers::kPart, draw, opened ? 1 : 0);
    for (;;) {
      key = EditField(program, window.number_column, 2, value, width, program.Colour(kQuestionText),
                      kFieldNumber32, program.config.SoundOn != 0);
      if (key == key::kEnter || key == key::kEsc) break;
      if (key == key::kF1) ShowHelpBox(program, window.help);
    }
  }
  CloseWindow(program);
  return key == key::kEnter;
}

// Indexes without a check; callers pass only conferences that IsRealConference accepts.
const std::string& NameOf(const PacketSession& session, int conference) { return session.ConferenceTable[conference].name; }

// The control message, or a warning that it could not be written (the
// user would otherwise believe the door will be told).
void SendControlMessage(Program& program, int conference, const std::string& bbs_id, std::string_view subject) {
  if (!WriteControlMessage(program, conference, bbs_id, subject)) {
    ShowWarning(program, 2, 42, "\r\n The control message could not be written ");
  }
}

void EndCommand(Program& program) {
  Pause(program, kStatusPauseMs);
  program.console.SetAttribute(program.Colour(kWindowText));
}

// Keeps the number inside both the highest conference number and the table's size, so NameOf's
// index is always in range.
bool IsRealConference(const PacketSession& session, int conference) {
  return conference >= 0 && conference <= kHighestConferenceNumber &&
         conference < static_cast<int>(session.ConferenceTable.size());
}

}  // namespace

std::string PointerFileName(const std::string& bbs_id) { return bbs_id + ".PNT"; }

std::string ControlMessageText() {
  std::string text = kControlText;
  // Spaces fill the text out to one whole block, and anything longer than a block is cut off.
  text.resize(kBlockSize, ' ');
  return text;
}

MessageHeader ControlMessageHeader(Program& program, int conference, std::string_view subject, std::time_t now) {
  // Starts from an all-space header, so every field not set below stays blank.
  MessageHeader blank;
  blank.fill(' ');
  MessageHeader header = PrepareEntryHeader(program, 'E', blank, now);
  header[qwk::kStatus] = '*';
  SetHeaderField(header, qwk::kTo, qwk::kNameWidth, program.DoorType == kDoorMarkMail ? "MARKMAIL" : "QMAIL");
  SetHeaderField(header, qwk::kSubject, qwk::kNameWidth, subject);
  // Two blocks: this header plus the one text block.
  SetHeaderField(header, qwk::kBlocks, 6, "     2");
  SetReplyConference(header, conference);
  header[qwk::kActive] = qwk::kActiveFlag;
  return header;
}

bool WriteControlMessage(Program& program, int conference, const std::string& bbs_id, std::string_view subject) {
  MessageHeader header = ControlMessageHeader(program, conference, subject, program.system.Now());
  // AppendReply reports failure with a negative result.
  return AppendReply(program, bbs_id, header, ControlMessageText()) >= 0;
}

std::int32_t PointerOf(std::string_view pointers, int conference) {
  // Each conference owns four little-endian bytes at 4 × conference, so conference 2 reads bytes 8
  // to 11.
  std::size_t offset = static_cast<std::size_t>(conference) * 4;
  // A negative conference, or a record that runs past the data, gives 0; in a 12-byte file
  // conference 3 reads as 0.
  if (conference < 0 || offset + 4 > pointers.size()) return 0;
  return static_cast<std::int32_t>(LittleEndian32(pointers.data() + offset));
}

std::int32_t ReadPointer(std::istream& pointers, int conference) {
  char bytes[4] = {};
  std::int32_t value = 0;
  // A failed seek or a short read leaves the value at 0.
  if (conference >= 0 && pointers.seekg(static_cast<std::streamoff>(conference) * 4) && pointers.read(bytes, 4)) {
    value = PointerOf(std::string_view(bytes, 4), 0);
  }
  // Clears the fail and end-of-file flags a short read sets, so the seekp and write in
  // ResetConference still work.
  pointers.clear();
  return value;
}

int PointerFieldWidth(std::int32_t value) {
  // -123456789 has ten characters and gives 10; -2147483648 gives 11.
  return std::max(kNumberLength, static_cast<int>(std::to_string(value).size()));
}

void SetPointer(std::string& pointers, int conference, std::int32_t value) {
  if (conference < 0) return;
  std::size_t offset = static_cast<std::size_t>(conference) * 4;
  // A short buffer grows with zero bytes; setting conference 4 in 12 bytes makes 20, with
  // conference 3 reading 0.
  if (pointers.size() < offset + 4) pointers.resize(offset + 4, '\0');
  // A negative value is stored as its two's-complement bit pattern.
  PutLittleEndian32(pointers.data() + offset, static_cast<std::uint32_t>(value));
}

void AddConference(Program& program, int conference, const std::string& bbs_id) {
  if (!IsRealConference(program, conference)) return;
  ShowStatus(program, "Adding conference " + NameOf(program, conference) + ".");
  std::string subject = "ADD";
  // Only MarkMail asks for a number: 0 keeps a plain "ADD", and -50 sends "ADD -50".
  if (program.DoorType == kDoorMarkMail) {
    std::int32_t number = 0;
    static const NumberWindow kWindow{30, 7, 51, 12, " Add Conference ", "Set to: ", 10, AddHelp()};
    // Esc leaves without a message and without the pause.
    if (!AskNumber(program, kWindow, number)) return;
    if (number != 0) subject += " " + std::to_string(number);
  }
  SendControlMessage(program, conference, bbs_id, subject);
  EndCommand(program);
}

void DropConference(Program& program, int conference, const std::string& bbs_id) {
  if (!IsRealConference(program, conference)) return;
  ShowStatus(program, "Dropping conference " + NameOf(program, conference) + ".");
  SendControlMessage(program, conference, bbs_id, "DROP");
  EndCommand(program);
}

void ResetConference(Program& program, int conference, const std::string& bbs_id) {
  if (!IsRealConference(program, conference)) return;
  bool markmail = program.DoorType == kDoorMarkMail;
  std::string pointer_file = ResolveFileName(PointerFileName(bbs_id));
  std::fstream pointers;
  std::int32_t number = 0;
  if (markmail) {
    // Opened for both reading and writing without being created, so a missing file warns and
    // changes nothing.
    pointers.open(pointer_file, std::ios::in | std::ios::out | std::ios::binary);
    if (!pointers) {
      ShowWarning(program, 2, 33, "\n\r Unable to open the pointer file ");
      return;
    }
    // Read before the window opens, so the current pointer is what the user edits.
    number = ReadPointer(pointers, conference);
  }
  static const NumberWindow kWindow{29, 7, 51, 13, " Reset Pointer ", "Reset to: ", 12, ResetHelp()};
  // The width comes from the stored value, so a wide pointer shows whole and Enter alone writes it
  // back unchanged.
  if (AskNumber(program, kWindow, number, PointerFieldWidth(number))) {
    ShowStatus(program, "Resetting message pointer in " + NameOf(program, conference) + " to " +
                           std::to_string(number) + ".");
    if (markmail) {
      std::string bytes;
      // Setting conference 0 of an empty buffer gives exactly the four bytes that are written at
      // the conference's own offset.
      SetPointer(bytes, 0, number);
      pointers.seekp(static_cast<std::streamoff>(conference) * 4);
      pointers.write(bytes.data(), 4);
      pointers.flush();
      if (pointers) {
        // Set only when the write and the flush both leave the stream good.
        program.PointerFileWritten = true;
      } else {
        ShowWarning(program, 2, 37, "\r\n Unable to write to the pointer file ");
      }
    } else {
      // For other doors the number starts at 0, so Enter alone sends "RESET 0".
      SendControlMessage(program, conference, bbs_id, "RESET " + std::to_string(number));
    }
  }
  // The pause also follows a cancelled reset.
  EndCommand(program);
}
