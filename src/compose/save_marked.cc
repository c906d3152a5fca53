/*
 * Saves every marked message of the open packet into one text file: for each real conference with
 * messages, then Personal, MarkedSaver reads the slot's index and flag file, fetches each marked
 * message from MESSAGES.DAT at its index offset, renders it with FormatMessage and turns its mark
 * into the saved flag; Replies are read the same way from the reply file. The saver keeps the name
 * of the last file it touched, so a failure is reported by name. Also counts the marks still set
 * across the flag files.
 */
#include "compose/save_marked.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string_view>

#include "compose/message_format.h"
#include "packet/conference_files.h"
#include "packet/indexes.h"
#include "packet/message_text.h"
#include "packet/program.h"
#include "packet/reply_file.h"
#include "packet/reply_headers.h"
#include "platform/byte_order.h"
#include "platform/dos_files.h"
#include "ui/boxes.h"

namespace {

enum class SlotOutcome { kDone, kCannotOpen, kCannotWrite };

// The file name keeps the case the user types: file names here are
// case-sensitive.
constexpr SaveNameDialog kSaveMarkedDialog{"<Esc> - Cancel", false, false};

// Reads the 32-bit little-endian offset of a record; callers keep record below the number of whole
// records in the index.
std::uint32_t OffsetOf(const std::string& index, std::size_t record) {
  return LittleEndian32(index.data() + record * kIndexRecordSize);
}

class MarkedSaver {
 public:
  MarkedSaver(Program& program, std::string file_name) : program_(program), file_name_(std::move(file_name)) {}

  // Appends the marked messages of one slot, read from `messages` at the
  // offsets of its index, and turns their marks into the saved flag.
  // `long_values` are the long values of the file's extended headers.
  SlotOutcome SaveSlot(int slot, std::istream& messages, const PacketLongValues& long_values) {
    // failed_name_ is set before each step, so Report names whichever file that step could not
    // open or write.
    failed_name_ = IndexFileName(program_, slot);
    std::string index;
    if (!ReadIndexFile(program_, failed_name_, index).ok()) return SlotOutcome::kCannotOpen;
    failed_name_ = FlagFileName(program_, slot);
    const std::string flag_path = ResolveFileName(failed_name_);
    std::string flags;
    const IoResult read = ReadWholeFile(flag_path, flags);
    // A conference without a flag file has nothing marked.
    if (read.error_number() == ENOENT) return SlotOutcome::kDone;
    if (!read.ok()) return SlotOutcome::kCannotOpen;

    // Only entries present in all three are checked: 10 messages, 8 index records and 12 flag
    // bytes give 8; a negative count gives 0.
    const std::size_t count = std::min({static_cast<std::size_t>(std::max<int>(ConferenceRecordOf(program_, slot).message_count, 0)),
                                        index.size() / kIndexRecordSize, flags.size()});
    SlotOutcome outcome = SlotOutcome::kDone;
    bool changed = false;
    // A write failure stops the loop, but flags turned before it are still written below.
    for (std::size_t i = 0; i < count && outcome == SlotOutcome::kDone; ++i) {
      auto flag = static_cast<std::uint8_t>(flags[i]);
      if ((flag & kFlagMarked) == 0) continue;
      MessageHeader header;
      const int lines = ReadMessage(program_, messages, OffsetOf(index, i), header, long_values);
      if (lines < 0) continue;  // a record that names no place keeps its mark
      // A zero return means the output could not be written; the mark of this message stays.
      if (FormatMessage(program_, header, kQuoteNone, lines, file_name_, true, true) == 0) {
        failed_name_ = file_name_;
        outcome = SlotOutcome::kCannotWrite;
        break;
      }
      // Clears the mark and sets saved, keeping the other bits such as read.
      flags[i] = static_cast<char>((flag & ~kFlagMarked) | kFlagSaved);
      changed = true;
    }
    // The flag file is rewritten once per slot, and only when a mark changed.
    if (changed && !WriteFileAtomically(flag_path, flags).ok()) {
      failed_name_ = FlagFileName(program_, slot);
      return SlotOutcome::kCannotWrite;
    }
    return outcome;
  }

  // Says which file failed.
  void Report(SlotOutcome outcome) const {
    const std::string text = outcome == SlotOutcome::kCannotOpen
                                 ? "\r\n Error openning the file " + failed_name_ + ". "
                                 : "\r\n Unable to write to the file " + failed_name_ + ". ";
    // The width leaves out the leading carriage return and line feed and is capped at
    // kWarningWidest.
    ShowWarning(program_, 2, std::min(static_cast<int>(text.size()) - 2, kWarningWidest), text);
  }

 private:
  Program& program_;
  std::string file_name_;
  std::string failed_name_;
};

bool HasMessages(const PacketSession& session, int slot) { return ConferenceRecordOf(session, slot).message_count > 0; }

// Every real conference, then Personal; false (after telling the user)
// when a conference's files failed.
bool SaveFromMessageFile(Program& program, MarkedSaver& saver) {
  std::ifstream messages(ResolveFileName("MESSAGES.DAT"), std::ios::binary);
  if (!messages) {
    const std::string text = "\r\n Error openning the file MESSAGES.DAT. ";
    ShowWarning(program, 2, static_cast<int>(text.size()) - 2, text);
    return false;
  }
  // The loop stops at whichever is lower, so it never leaves the table: a limit of 302 with a
  // table of at least 300 entries stops at slot 299.
  const int highest = std::min(program.ConferenceLimit - 3, static_cast<int>(program.ConferenceTable.size()) - 1);
  for (int slot = 0; slot <= highest; ++slot) {
    // Personal and Replies are saved after the real conferences, which sets their place in the
    // output.
    if (slot == program.PersonalConference || slot == program.RepliesConference || !HasMessages(program, slot)) {
      continue;
    }
    const SlotOutcome outcome = saver.SaveSlot(slot, messages, program.ExtendedHeaders);
    if (outcome != SlotOutcome::kDone) {
      saver.Report(outcome);
      return false;
    }
  }
  // The Personal conference's index may be missing: then it is skipped.
  if (HasMessages(program, program.PersonalConference)) {
    // Unlike a real conference, a file that cannot be opened here is neither reported nor stops
    // the save.
    const SlotOutcome outcome = saver.SaveSlot(program.PersonalConference, messages, program.ExtendedHeaders);
    if (outcome == SlotOutcome::kCannotWrite) {
      saver.Report(outcome);
      return false;
    }
  }
  return true;
}

int MarkedInSlot(const PacketSession& session, int slot) {
  std::string flags;
  // A slot without messages or with an unreadable flag file counts 0; HasMessages keeps the count
  // positive before it is cast.
  if (!HasMessages(session, slot) || !ReadWholeFile(ResolveFileName(FlagFileName(session, slot)), flags).ok()) return 0;
  const std::size_t count =
      std::min(static_cast<std::size_t>(ConferenceRecordOf(session, slot).message_count), flags.size());
  return static_cast<int>(std::count_if(flags.begin(), flags.begin() + static_cast<long>(count),
                                        [](char flag) { return (static_cast<std::uint8_t>(flag) & kFlagMarked) != 0; }));
}

}  // namespace

int CountMarkedMessages(const PacketSession& session) {
  int marked = 0;
  const int highest = std::min(session.ConferenceLimit - 3, static_cast<int>(session.ConferenceTable.size()) - 1);
  for (int slot = 0; slot <= highest; ++slot) {
    if (slot != session.PersonalConference && slot != session.RepliesConference) marked += MarkedInSlot(session, slot);
  }
  // Counts per flag file, so a message marked both in its conference and in Personal counts twice.
  return marked + MarkedInSlot(session, session.PersonalConference) + MarkedInSlot(session, session.RepliesConference);
}

void SaveMarked(Program& program, const std::string& bbs_id) {
  std::string file_name;
  if (!AskSaveFileName(program, kSaveMarkedDialog, file_name)) return;
  MarkedSaver saver(program, file_name);
  // A reported failure returns before MarkedCount is cleared, so the count still covers the marks
  // left.
  if (!SaveFromMessageFile(program, saver)) return;

  std::ifstream replies(ResolveFileName(ReplyFileName(bbs_id)), std::ios::binary);
  // A reply file that cannot be opened, or a Replies conference without messages, is skipped
  // without a warning.
  if (replies && HasMessages(program, program.RepliesConference)) {
    // Replies take the long values noted for the reply file instead of the packet's extended
    // headers.
    const SlotOutcome outcome = saver.SaveSlot(program.RepliesConference, replies, NotedReplyHeaders(bbs_id));
    if (outcome == SlotOutcome::kCannotWrite) {
      saver.Report(outcome);
      return;
    }
  }
  program.MarkedCount = 0;
}
