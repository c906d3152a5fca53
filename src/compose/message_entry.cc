#include "compose/message_entry.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "compose/editor_text.h"
#include "compose/header_form.h"
#include "compose/long_headers.h"
#include "compose/replies_threads.h"
#include "compose/reply_charset.h"
#include "compose/taglines.h"
#include "exec/command_runner.h"
#include "packet/indexes.h"
#include "packet/kept_copies.h"
#include "packet/program.h"
#include "packet/qwk_header.h"
#include "packet/reply_file.h"
#include "packet/reply_headers.h"
#include "packet/reply_squeeze.h"
#include "platform/dos_files.h"
#include "platform/trimming.h"
#include "ui/boxes.h"

namespace {

constexpr std::size_t kLineLimit = 80;
constexpr std::size_t kMailListLineLimit = 80;
constexpr char kLineEnd = '\xE3';
constexpr char kEndOfFile = '\x1A';

// Exit statuses of a command the shell could not start.
constexpr int kCannotStart = -1;
constexpr int kNotExecutable = 126;
constexpr int kNotFound = 127;

bool IsBlank(unsigned char c) { return std::isspace(c) != 0; }

void RemoveWorkFile(const std::string& name) {
  if (!name.empty()) std::remove(ResolveFileName(name).c_str());
}

void RemoveWorkFiles(const Program& program) {
  RemoveWorkFile(program.config.MessageFileName);
  RemoveWorkFile(program.config.QuoteFileName);
}

// What the editing cycle ended with.
enum class Edited { kText, kCancelled, kNothing, kEditorFailed, kRunEnds };

// One entry: the header, the recipients and the text on their way into
// the reply file.
class Entry {
 public:
  Entry(Program& program, int key, const MessageHeader& given, const std::string& bbs_id)
      : program_(program),
        reply_(key == kReplyKey),
        bbs_id_(bbs_id),
        kludges_(BoardAcceptsLongHeaders() || PacketMessagesCarryKludges()),
        headers_dat_(BoardReadsReplyHeaders(bbs_id)),
        utf8_board_(headers_dat_ && BoardMarksUtf8(program)),
        long_headers_(kludges_ || headers_dat_) {
    header_ = PrepareEntryHeader(program, key, given, program.system.Now());
    if (reply_) prefilled_to_ = TrimmedRight(HeaderField(header_.data(), qwk::kTo, qwk::kNameWidth));
    if (long_headers_ && reply_) long_values_ = ReplyLongValues(program, given);
    // The message answered, by the identifier its board gave it; a reply
    // edited again answers what it answered (the user's own replies have
    // no identifier yet).
    if (reply_) {
      const bool own_reply = program.CurrentConference == program.RepliesConference;
      in_reply_to_ = own_reply ? program.CurrentExtended.in_reply_to : program.CurrentExtended.message_id;
    }
  }

  // What the user is told of the entry's end: that nothing was saved
  // unless a reply was (a save that failed half way has said so itself).
  const std::string& Told() const { return told_; }
  // Not ok when the run has to end from within the entry (the editor's
  // swapper failed, the reply file cannot be opened for its threads).
  const Status& Ended() const { return ended_; }

  int Run() {
    int when = program_.config.HeaderFormWhen;
    if (when == 0 || when == 2) {
      recipients_ = HeaderForm(program_, header_, copies_, long_headers_ ? &long_values_ : nullptr);
      if (recipients_ == 0) {
        // Before the editor ran, a reply's message file holds only what
        // the reader put there for it; a new message's can only be left
        // from an entry that ended early, which the user may still want.
        GiveUp("The message was not sent", !reply_);
        return 0;
      }
    }
    switch (EditText()) {
      case Edited::kCancelled:
        return 0;
      case Edited::kNothing:
        RemoveWorkFiles(program_);
        return 0;
      case Edited::kEditorFailed:
      case Edited::kRunEnds:
        return 0;
      case Edited::kText:
        break;
    }
    return Save();
  }

 private:
  // Editor, form after it, reading back; again while the user wants to
  // re-edit long lines.
  Edited EditText() {
    int when = program_.config.HeaderFormWhen;
    bool ask_long_lines = true;
    for (;;) {
      Edited editor = RunEditor();
      if (editor != Edited::kText) return editor;
      if (when == 1 || when == 2) {
        recipients_ = HeaderForm(program_, header_, copies_, long_headers_ ? &long_values_ : nullptr);
        if (recipients_ == 0) {
          GiveUp("The message was not sent", true);
          return Edited::kCancelled;
        }
      }
      program_.console.SetCursorShape(CursorShape::kHidden);
      ShowStatus(program_, "Adding Replies");
      std::string text;
      int replaced = 0;
      if (!ReadEditorFile(program_.system, program_.config.MessageFileName, text, replaced) || text.empty()) {
        return Edited::kNothing;
      }
      utf8_ = replaced > 0 && TakeAsUtf8(text);
      if (utf8_) replaced = 0;
      lines_ = SavedTextLines(text, std::string::npos);
      if (!FitLongLines(ask_long_lines)) {
        ShowWarningText(program_, "Quoted lines will automatically be truncated.");
        continue;
      }
      if (replaced > 0) {
        ShowWarningText(program_, std::to_string(replaced) + (replaced == 1 ? " character" : " characters") +
                           " without a code page 437 form became \"?\".");
      }
      return Edited::kText;
    }
  }

  Edited RunEditor() {
    const std::string message_file = ResolveFileName(program_.config.MessageFileName);
    std::string before;
    const bool had_file = ReadWholeFile(message_file, before).ok();
    std::string command = EditorCommandLine(program_, reply_ && AsciiUpperCase(program_.config.QuoteToEditor) == "Y");
    const CommandResult run = RunCommand(CommandPartsOf(program_), command);
    if (!run.status.ok()) {
      ended_ = run.status;
      return Edited::kRunEnds;
    }
    const int status = run.code;
    if (status == 0) return Edited::kText;
    const bool started = status != kCannotStart && status != kNotExecutable && status != kNotFound;
    // Some editors end with an error status after any error of the
    // session, also when the text was written: a changed text is the
    // user's to keep or drop.
    std::string text;
    const bool changed = ReadWholeFile(message_file, text).ok() && !text.empty() && (!had_file || text != before);
    if (started && changed && AskQuestion(program_, Question::kSaveFailedEdit) == 1) return Edited::kText;
    GiveUp(started ? "The editor ended with status " + std::to_string(status) + ". Nothing was saved"
                   : "The editor could not be started (" + EditorCommandPrefix(program_) + "). Nothing was saved",
           true, true);
    return Edited::kEditorFailed;
  }

  // The entry ends without its text in the reply file. A text the user
  // may still want (`keep_text`) is kept in a named copy outside the work
  // directory, and the work files go, so that no later entry starts with
  // it; the user learns why and where the text is (a plain cancel without
  // text, not `failed`, says nothing). Only when no copy could be written
  // does the text stay in the message file.
  void GiveUp(const std::string& why, bool keep_text, bool failed = false) {
    const std::string& text_file = program_.config.MessageFileName;
    std::string text;
    const bool has_text = keep_text && ReadWholeFile(ResolveFileName(text_file), text).ok() && !text.empty();
    const std::string kept =
        has_text ? KeepCopyOutsideWorkDir(program_, text_file, UnsavedTextName(bbs_id_), EarlierCopy::kKeep) : "";
    if (has_text && kept.empty()) {
      RemoveWorkFile(program_.config.QuoteFileName);
      ShowWarningText(program_, why + "; the text stays in " + text_file + ".");
      return;
    }
    RemoveWorkFiles(program_);
    if (has_text) {
      ShowWarningText(program_, why + "; the text is kept in " + kept + ".");
    } else if (failed) {
      ShowWarningText(program_, why + ".");
    }
  }

  // Quoted lines (the text answered) come in pieces of 128 characters, each
  // cut to 80, silently; the first long line the user wrote asks whether
  // to re-edit (false: the user wants to), and otherwise every such line
  // is wrapped at word boundaries, so nothing the user typed is lost (a
  // paragraph per line is how today's editors write). The whole text is
  // looked at before anything is written, so parts are never written
  // twice.
  bool FitLongLines(bool& ask) {
    std::vector<std::string> fitted;
    for (const std::string& line : lines_) {
      if ((utf8_ ? Utf8Length(line) : line.size()) <= kLineLimit) {
        fitted.push_back(line);
      } else if (IsQuotedLine(line, utf8_)) {
        if (utf8_) {
          fitted.push_back(line.substr(0, Utf8PrefixBytes(line, kLineLimit)));
        } else {
          for (std::string piece : SavedTextLines(line)) fitted.push_back(piece.substr(0, kLineLimit));
        }
      } else {
        if (ask) {
          ask = false;
          if (AskQuestion(program_, Question::kLongLine) == 1) return false;
        }
        for (std::string& piece : WrappedLine(line, kLineLimit, utf8_)) fitted.push_back(std::move(piece));
      }
    }
    lines_ = std::move(fitted);
    return true;
  }

  int Save() {
    RepliesThreads threads(program_, bbs_id_);
    if (!threads.status().ok()) {
      ended_ = threads.status();
      return 0;
    }
    int result = 1;
    for (const std::vector<std::string>& part : SplitIntoParts(lines_)) {
      if (!WritePart(part, threads)) {
        result = 0;
        break;
      }
    }
    threads.Write();
    if (result == 0) return 0;
    RemoveWorkFiles(program_);
    AdvanceTagline(program_.config);
    told_ = ReplySavedNote(bbs_id_);
    return 1;
  }

  // Text of code page 437 with E3h line ends in the message's own form.
  std::string InMessageForm(const std::string& cp437_lines) const {
    return utf8_ ? Cp437LinesAsUtf8(cp437_lines) : cp437_lines;
  }

  // A text holding characters code page 437 lacks goes to a board that
  // takes UTF-8 as the editor saved it (when that is UTF-8): `text` becomes
  // those bytes.
  bool TakeAsUtf8(std::string& text) const {
    std::string saved;
    if (!utf8_board_ || !EditorUsesUtf8(program_.system) ||
        !ReadWholeFile(ResolveFileName(program_.config.MessageFileName), saved).ok() || !IsValidUtf8(saved)) {
      return false;
    }
    text = std::move(saved);
    return true;
  }

  bool WritePart(const std::vector<std::string>& part, RepliesThreads& threads) {
    std::string body;
    for (const std::string& line : part) body += line + (utf8_ ? '\n' : kLineEnd);
    body += InMessageForm(BuildTagBlock(program_));
    header_[qwk::kActive] = qwk::kActiveFlag;

    ReplyAppender appender(program_, bbs_id_);
    if (!appender.Open()) return Failed(appender);
    for (int r = 0; r < recipients_; ++r) {
      for (const std::string& to : RecipientsOf(copies_[r])) {
        SetHeaderField(header_, qwk::kTo, qwk::kNameWidth, to);
        const ExtendedHeader values = LongValuesFor(to);
        const std::string text = (kludges_ ? InMessageForm(LongHeaderLines(values)) : std::string()) + body;
        SetEntryBlockCount(header_, text.size());
        int index = appender.Append(header_, text);
        if (index < 0) return Failed(appender);
        if (headers_dat_) NoteReplyHeader(bbs_id_, appender.last_offset(), HeadersDatValues(values, to));
        threads.Add(header_, index);
      }
    }
    return true;
  }

  bool Failed(const ReplyAppender& appender) {
    told_.clear();
    GiveUp(appender.error() + ". Nothing more was saved", true, true);
    return false;
  }

  // The long values one copy carries: the long To only for the recipient
  // whose field it begins, the user's name when it is longer than the From
  // field; none for a board that does not take them.
  ExtendedHeader LongValuesFor(const std::string& to) const {
    if (!long_headers_) return {};
    ExtendedHeader values = long_values_;
    if (!ExtendedValueFits(values.to, to) || TrimmedRight(to).empty()) values.to.clear();
    values.from = program_.config.UserName;
    return values;
  }

  // What the reply packet's HEADERS.DAT says of one copy: its To, From
  // and Subject whole (the long values, else the header's fields), the
  // message it answers.
  ExtendedHeader HeadersDatValues(const ExtendedHeader& long_values, const std::string& to) const {
    ExtendedHeader values;
    values.to = long_values.to.empty() ? TrimmedRight(to.substr(0, qwk::kNameWidth)) : long_values.to;
    const std::string from = HeaderField(header_.data(), qwk::kFrom, qwk::kNameWidth);
    values.from = !long_values.from.empty() && ExtendedValueFits(long_values.from, from) ? long_values.from : from;
    values.subject =
        long_values.subject.empty() ? HeaderField(header_.data(), qwk::kSubject, qwk::kNameWidth) : long_values.subject;
    values.in_reply_to = in_reply_to_;
    if (utf8_) {
      values.utf8 = true;
      for (std::string* value : {&values.to, &values.from, &values.subject}) *value = ValueAsUtf8(*value);
    }
    return values;
  }

  // The names an entry stands for: itself, or for "#name" that the user
  // typed every line of that mailing list in the program directory. The To
  // a reply starts with came from the packet: whatever it says, it is a
  // name, never a list.
  std::vector<std::string> RecipientsOf(const std::string& entry) {
    if (entry.empty() || entry[0] != '#' || EqualIgnoringAsciiCase(TrimmedRight(entry), prefilled_to_)) return {entry};
    std::string list;
    switch (ReadMailingList(program_.config.ProgramDir, TrimmedRight(entry.substr(1)), list)) {
      case MailingList::kRead:
        break;
      case MailingList::kNotFound:
        ShowWarning(program_, 2, 30, "\r\n The mail list was not found. ");
        return {};
      case MailingList::kTooLarge:
        ShowWarningText(program_, "The mail list " + TrimmedRight(entry.substr(1)) + " is larger than " +
                           std::to_string(kMailingListByteLimit / 1024) + " KB or holds more than " +
                           std::to_string(kMailingListNameLimit) + " names; nobody on it got a copy.");
        return {};
    }
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < list.size()) {
      std::size_t end = list.find('\n', start);
      if (end == std::string::npos) end = list.size();
      std::string name = list.substr(start, end - start);
      if (!name.empty() && name.back() == '\r') name.pop_back();
      names.push_back(AsciiUpperCase(name.substr(0, kMailListLineLimit)));
      start = end + 1;
    }
    return names;
  }

  Program& program_;
  const bool reply_;
  const std::string bbs_id_;
  std::string prefilled_to_;  // the To the packet's message gave a reply
  const bool kludges_;       // the board reads QWKE kludge lines
  const bool headers_dat_;   // the board reads the reply packet's HEADERS.DAT
  const bool utf8_board_;    // the board marks messages UTF-8, so it takes them
  bool utf8_ = false;        // this text travels as UTF-8
  const bool long_headers_;  // the board takes values longer than 25 characters
  ExtendedHeader long_values_;
  std::string in_reply_to_;  // the Message-ID of the message answered
  MessageHeader header_{};
  CarbonCopyList copies_{};
  int recipients_ = 0;
  std::vector<std::string> lines_;
  std::string told_ = kNothingSavedNote;
  Status ended_;
};

}  // namespace

MessageHeader PrepareEntryHeader(Program& program, int key, const MessageHeader& given, std::time_t now) {
  MessageHeader header;
  header.fill(' ');
  std::tm local{};
  localtime_r(&now, &local);
  char date[48];
  char time[32];
  std::snprintf(date, sizeof date, "%02d-%02d-%02d", local.tm_mon + 1, local.tm_mday, (local.tm_year + 1900) % 100);
  std::snprintf(time, sizeof time, "%02d:%02d", local.tm_hour, local.tm_min);
  SetHeaderField(header, qwk::kDate, 8, date);
  SetHeaderField(header, qwk::kTime, 5, time);
  SetHeaderField(header, qwk::kFrom, qwk::kNameWidth, program.UserName());
  if (key == kReplyKey) {
    bool own_reply = program.CurrentConference == program.RepliesConference;
    std::copy_n(given.begin() + (own_reply ? qwk::kTo : qwk::kFrom), qwk::kNameWidth, header.begin() + qwk::kTo);
    std::copy_n(given.begin() + (own_reply ? qwk::kReference : qwk::kNumber), 7, header.begin() + qwk::kReference);
    std::copy_n(given.begin() + qwk::kSubject, qwk::kNameWidth, header.begin() + qwk::kSubject);
    header[qwk::kStatus] = given[qwk::kStatus];
  }
  SetReplyConference(header,
                     ConferenceOfHeader(program, given[qwk::kConference], given[qwk::kConference + 1]));
  header[qwk::kActive] = qwk::kActiveFlag;
  return header;
}

std::string EditorCommandLine(const Program& program, bool with_quote) {
  const ConfigRecord& config = program.config;
  std::string command = EditorCommandPrefix(program) + " " + ShellQuote(config.MessageFileName) + " ";
  if (with_quote) command += ShellQuote(config.QuoteFileName) + " ";
  return command + config.EditorOptions;
}

std::vector<std::string> WrappedLine(std::string_view line, std::size_t width, bool utf8) {
  std::vector<std::string> pieces;
  width = std::max<std::size_t>(width, 1);
  for (;;) {
    // The bytes of `width` characters: the place of the break.
    const std::size_t room = utf8 ? Utf8PrefixBytes(line, width) : width;
    if (line.size() <= room) break;
    std::size_t cut = line.find_last_of(' ', room);
    std::size_t next = cut + 1;
    if (cut == std::string_view::npos || cut == 0) cut = next = room;  // a word longer than the line
    std::string piece(line.substr(0, cut));
    while (!piece.empty() && IsBlank(static_cast<unsigned char>(piece.back()))) piece.pop_back();
    pieces.push_back(std::move(piece));
    line.remove_prefix(next);
  }
  pieces.emplace_back(line);
  return pieces;
}

std::vector<std::string> SavedTextLines(std::string_view text, std::size_t piece_length) {
  text = text.substr(0, text.find(kEndOfFile));
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    line = line.substr(0, line.find('\r'));
    do {
      std::string piece(line.substr(0, piece_length));
      line.remove_prefix(piece.size());
      while (!piece.empty() && IsBlank(static_cast<unsigned char>(piece.back()))) piece.pop_back();
      lines.push_back(piece);
    } while (!line.empty());
    start = end + 1;
  }
  return lines;
}

bool IsQuotedLine(std::string_view line, bool utf8) {
  if (utf8) line = line.substr(0, Utf8PrefixBytes(line, 3));
  for (std::size_t i = 0; i < 3 && i < line.size(); ++i) {
    if (line[i] == '>' || (!utf8 && static_cast<unsigned char>(line[i]) > 127)) return true;
  }
  return false;
}

std::vector<std::vector<std::string>> SplitIntoParts(const std::vector<std::string>& lines) {
  std::vector<std::vector<std::string>> parts;
  std::size_t start = 0;
  while (start < lines.size()) {
    std::size_t end = std::min(lines.size(), start + kPartLineLimit);
    std::vector<std::string> part(lines.begin() + static_cast<long>(start), lines.begin() + static_cast<long>(end));
    if (part.size() >= kPartLineLimit - 1) {
      part.pop_back();
      part.push_back(kContinuationLine);
      --end;
    }
    parts.push_back(std::move(part));
    start = end;
  }
  return parts;
}

MailingList ReadMailingList(const std::string& program_dir, const std::string& name, std::string& list) {
  // Only a plain name: the list is a file of the program directory, never
  // a path that leads out of it.
  if (!IsPlainFileName(name)) return MailingList::kNotFound;
  bool whole = false;
  if (!ReadFileHead(ResolveFileName(program_dir + name), kMailingListByteLimit, list, whole)) {
    return MailingList::kNotFound;
  }
  const auto lines = std::count(list.begin(), list.end(), '\n') + (list.empty() || list.back() == '\n' ? 0 : 1);
  return whole && lines <= kMailingListNameLimit ? MailingList::kRead : MailingList::kTooLarge;
}

EntryResult EditMessage(Program& program, int key, const MessageHeader& given, const std::string& bbs_id,
                        std::string* told) {
  Entry entry(program, key, given, bbs_id);
  const int saved = entry.Run();
  // The run ends from where the entry stopped.
  if (!entry.Ended().ok()) return {saved, entry.Ended()};
  if (!entry.Told().empty()) ShowStatus(program, entry.Told());
  if (told != nullptr) *told = entry.Told();
  return {saved, Status::Ok()};
}

std::string ReplySavedNote(const std::string& bbs_id) {
  std::string bytes;
  ReadWholeFile(ResolveFileName(ReplyFileName(bbs_id)), bytes);
  const int kept = SqueezeKilledReplies(bytes).kept;
  return "Reply saved: " + std::to_string(kept) + (kept == 1 ? " reply" : " replies");
}
