#include "reading/message_reader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "compose/address_book.h"
#include "compose/editor_text.h"
#include "compose/message_entry.h"
#include "compose/message_format.h"
#include "packet/indexes.h"
#include "packet/program.h"
#include "packet/qwk_header.h"
#include "packet/reply_file.h"
#include "packet/text_layout.h"
#include "packet/thread_builder.h"
#include "packet/voting.h"
#include "platform/dos_files.h"
#include "reading/board_lists.h"
#include "reading/header_display.h"
#include "reading/highlighted_rows.h"
#include "reading/message_list.h"
#include "reading/parent_jump.h"
#include "reading/search_screen.h"
#include "reading/threads.h"
#include "ui/boxes.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/screen_layers.h"
#include "ui/sound.h"
#include "ui/text_viewer.h"

namespace {


// What a command does to the message on screen.
enum class Outcome {
  kStay,            // redraw the header and the text from the first line
  kLeave,           // load the message at the position; the key becomes the last command
  kLeaveKeepLast,   // the same, keeping the last command
  kEnd,             // leave the message and end the conference
};

bool Forward(const ConfigRecord& config) { return config.ReadDirection == kReadForward; }

bool IsRead(const ReaderState& state, int at) {
  return (state.tables.flags[state.MessageIndexAt(at)] & kFlagRead) != 0;
}

bool AllRead(const ReaderState& state) {
  return std::all_of(state.tables.flags.begin(), state.tables.flags.end(),
                     [](std::uint8_t f) { return (f & kFlagRead) != 0; });
}

int UpperKey(int key) { return key > 0 && key < 256 ? std::toupper(key) : key; }

bool ToFieldBeginsWith(const MessageHeader& header, const std::string& name) {
  std::size_t length = std::min(name.size(), header.size() - qwk::kTo);
  return std::memcmp(header.data() + qwk::kTo, name.data(), length) == 0;
}

void PersonalAlert(Program& program, const MessageHeader& header) {
  if (!program.config.PersonalAlert) return;
  if (ToFieldBeginsWith(header, program.UserName()) || (program.SysopMode && ToFieldBeginsWith(header, "SYSOP"))) {
    PlaySound(program, kSoundChirp);
  }
}

// A vote, a poll or the closing of a poll comes as a header without text:
// its summary from VOTING.DAT stands in for the blank text, so no record
// is offered as an empty message.
void ShowVoteInsteadOfBlankText(Program& program, ReaderState& state) {
  if (state.message.header[qwk::kStatus] != kVoteStatus) return;
  MessageContent& content = program.CurrentMessage;
  if (!std::all_of(content.lines.begin(), content.lines.end(), IsBlankLine)) return;
  // VOTING.DAT is read once a reader run, when its first vote record shows.
  if (!state.votes.loaded) {
    // Read only so far: an archive may unpack it to hundreds of megabytes.
    constexpr std::size_t kVotingLimit = 16 * 1024 * 1024;
    std::string bytes;
    bool whole = false;
    if (ReadFileHead(ResolveFileName("VOTING.DAT"), kVotingLimit, bytes, whole))
      state.votes.records = ParseVotingDat(bytes);
    state.votes.loaded = true;
  }
  const auto found = state.votes.records.find(state.tables.offsets[state.MessageIndexAt(state.place.position)]);
  const std::vector<std::string> summary = VotingSummary(found == state.votes.records.end() ? nullptr : &found->second);
  content.lines.clear();
  for (const std::string& line : summary) content.lines.push_back(Cp437LineToUtf8(line));
  state.message.line_count = static_cast<int>(content.lines.size());
  program.MessageLineCount = state.message.line_count;
}

// The message's rows in the reader's text window, the board's keywords
// standing out; laid out again at the window's width when the screen
// changes its size.
class MessageRows : public TextRows {
 public:
  MessageRows(Program& program, const ReaderState& state)
      : program_(program), state_(state), keywords_(KeywordPatterns(state)) {
    LayOutAgain();
  }
  int Count() const override { return rows_->Count(); }
  void Draw(int index, int row, bool whole_page) const override { rows_->Draw(index, row, whole_page); }
  void LayOutAgain() override {
    const LayoutOptions layout{.width = program_.console.Window().Width(),
                               .kludges = state_.view.show_kludges,
                               .codes = state_.view.show_codes ? TextCodes::kShown : TextCodes::kColours,
                               .normal = program_.Colour(kMessageText)};
    rows_.emplace(program_, LayOutMessage(program_.CurrentMessage, layout), keywords_);
  }

 private:
  Program& program_;
  const ReaderState& state_;
  const std::vector<SearchPattern> keywords_;
  std::optional<HighlightedRows> rows_;
};

// + = - _: one message on in the reading direction (or back); past either
// end the conference ends.
Outcome Step(Program& program, ReaderState& state, bool onward) {
  const int step = onward == Forward(program.config) ? 1 : -1;
  state.place.position = VisiblePosition(state, state.place.position + step, step);
  return state.place.position < 0 || state.place.position >= state.tables.count ? Outcome::kEnd : Outcome::kLeave;
}

// A refusal whose note the message drawn next shows in its status line.
void Refuse(Screen& screen, ReaderState& state, const char* note) {
  if (screen.settings.SoundOn) PlaySound(screen, kSoundBuzz);
  state.note = note;
}

// G: back to where the last step came from; never past either end.
Outcome GoBack(Program& program, ReaderState& state) {
  bool came_onward = state.place.last_command == '+' || state.place.last_command == '=';
  const int step = Forward(program.config) && came_onward ? -1 : 1;
  // The twits' messages the step passed over are passed over again.
  const int back = VisiblePosition(state, state.place.position + step, step);
  if (back < 0) {
    Refuse(program, state, "First Message");
  } else if (back > state.tables.count - 1) {
    Refuse(program, state, "Last Message");
  } else {
    state.place.position = back;
  }
  return Outcome::kLeaveKeepLast;
}

void ToggleMark(PacketSession& session, ReaderState& state) {
  std::uint8_t& flags = state.FlagsAt(state.place.position);
  flags ^= kFlagMarked;
  session.MarkedCount += (flags & kFlagMarked) ? 1 : -1;
}

// Writes the header back over the reply's own header; never past the end
// of the reply file (an index entry beyond it shows a blank header, which
// must not be written into the file).
void WriteHeaderBack(ReaderState& state) {
  std::fstream& file = state.message.file;
  std::uint32_t offset = state.tables.offsets[state.MessageIndexAt(state.place.position)];
  file.clear();
  file.seekg(0, std::ios::end);
  std::streamoff size = file.tellg();
  if (size < 0 || static_cast<std::streamoff>(offset) + kHeaderSize > size) return;
  file.seekp(offset);
  file.write(reinterpret_cast<const char*>(state.message.header.data()), kHeaderSize);
  file.flush();
  file.clear();
}

// K: kill or restore a reply; only the Replies conference has replies.
void ToggleKilled(Program& program, ReaderState& state) {
  if (state.tables.slot != program.RepliesConference) {
    Refuse(program, state, "You can only kill replies");
    return;
  }
  std::uint8_t& active = state.message.header[qwk::kActive];
  active = active == qwk::kActiveFlag ? qwk::kKilledFlag : qwk::kActiveFlag;
  WriteHeaderBack(state);
}

bool InReplies(const PacketSession& session, const ReaderState& state) {
  return state.tables.slot == session.RepliesConference;
}

// After message entry in the Replies conference: the reply file, index,
// flags and threads again, since entry has added to all of them. An index
// that cannot be read back ends the reader without writing its flags.
bool ReloadReplies(Program& program, ReaderState& state) {
  if (!OpenMessageFile(program, state.tables.slot, state.tables.bbs_id, state.message.file)) {
    state.ended = UnopenableMessageFile(program, state.tables.slot, state.tables.bbs_id, "\r\n");
    return false;
  }
  LoadOwnLongValues(program, state);
  state.tables.count = ReaderMessageCount(program, state.tables.slot);
  if (!IndexExists(program, state.tables.index_file)) {
    state.flags_lost = true;
    return false;
  }
  LoadIndexOffsets(program, state.tables.index_file, state.tables.count, state.tables.offsets);
  LoadFlags(state.tables.flag_file, state.tables.count, state.tables.flags);
  if (!LoadThreadFile(ResolveFileName(state.tables.thread_file), state.tables.count, state.tables.threads)) {
    state.ended = BuildThreads(program, state.tables.slot, state.tables.bbs_id, state.tables.threads);
  }
  return state.ended.ok();
}

// The message on screen again (message entry used the line table).
void RereadMessage(Program& program, ReaderState& state) {
  int lines = ReadMessage(program, state.message.file, state.tables.offsets[state.MessageIndexAt(state.place.position)],
                          state.message.header, LongValuesInView(program, state));
  state.message.line_count = std::max(lines, 0);
}

// E and R: message entry, with the reply file closed around it when the
// Replies conference is on screen. Returns what entry returned, or -1 when
// the reader has to end (state.ended says so when the run ends too).
int RunEntry(Program& program, ReaderState& state, int key) {
  const EntryResult entry = EditMessage(program, key, state.message.header, state.tables.bbs_id, &state.note);
  if (!entry.status.ok()) {
    state.ended = entry.status;
    return -1;
  }
  const int saved = entry.saved;
  if (key == kReplyKey && saved >= 1) state.FlagsAt(state.place.position) |= kFlagReplied;
  if (InReplies(program, state) && !ReloadReplies(program, state)) return -1;
  return saved;
}

// E: a new message in the conference of the message on screen.
Outcome NewMessage(Program& program, ReaderState& state) {
  if (InReplies(program, state)) state.message.file.close();
  if (RunEntry(program, state, kNewMessageKey) < 0) return Outcome::kEnd;
  RereadMessage(program, state);
  return Outcome::kStay;
}

// R: the quote file for a reply; in Replies the reply's own text, without
// its tag block, to be edited again (the old reply is killed once the new
// one is saved).
Outcome Reply(Program& program, ReaderState& state) {
  const ConfigRecord& config = program.config;
  if (InReplies(program, state)) {
    state.message.file.close();
    FormatForEditor(program, state.message.header.data(), kQuoteNone, state.message.line_count, config.MessageFileName,
                    false, false);
  } else {
    std::remove(ResolveFileName(config.QuoteFileName).c_str());
    FormatForEditor(program, state.message.header.data(), config.QuoteStyle, state.message.line_count,
                    config.QuoteFileName, config.QuoteHeader != 0, true);
  }
  // The reply edited again, by its place in the index: after the reload
  // the same position may name another reply when the threads were sorted.
  int edited = state.MessageIndexAt(state.place.position);
  int saved = RunEntry(program, state, kReplyKey);
  if (saved < 0) return Outcome::kEnd;
  if (InReplies(program, state) && saved >= 1) {
    SetReplyKilled(program, state.tables.bbs_id, edited, true);
    state.note = ReplySavedNote(state.tables.bbs_id);  // the old one no longer counts
  }
  RereadMessage(program, state);
  return Outcome::kStay;
}

// A: the address book on the From of the message on screen.
void OpenAddressBook(Program& program, ReaderState& state) {
  std::string from = HeaderField(state.message.header.data(), qwk::kFrom, qwk::kNameWidth);
  AddressBook(program, from);
}

Outcome Execute(Program& program, ReaderState& state, int key) {
  switch (key) {
    case '+':
    case '=':
      return Step(program, state, true);
    case '-':
    case '_':
      return Step(program, state, false);
    case 'G':
      return GoBack(program, state);
    case 'Q':
    case -1:
      return Outcome::kEnd;
    case 'B':
      BulkMark(program, state);
      return Outcome::kLeaveKeepLast;
    case 'I':
      ShowMessageList(program, state);
      return Outcome::kLeaveKeepLast;
    case 'K':
      ToggleKilled(program, state);
      return Outcome::kStay;
    case 'M':
      ToggleMark(program, state);
      return Outcome::kStay;
    case 'P':
      PrintMessage(program, state.message.header, state.message.line_count);
      return Outcome::kStay;
    case 'S':
      SaveMessageDialog(program, state.message.header);
      return Outcome::kStay;
    case 'T':
      ThreadMenu(program, state);
      return Outcome::kLeaveKeepLast;
    case key::kCtrlPgUp:
      PreviousThread(program, state);
      return Outcome::kLeaveKeepLast;
    case key::kCtrlPgDn:
      NextThread(program, state);
      return Outcome::kLeaveKeepLast;
    case 'A':
      OpenAddressBook(program, state);
      return Outcome::kStay;
    case 'V':
      state.view.show_kludges = !state.view.show_kludges;
      return Outcome::kStay;
    case 'C':
      state.view.show_codes = !state.view.show_codes;
      return Outcome::kStay;
    case 'J':
      return JumpToParent(program, state) ? Outcome::kLeaveKeepLast : Outcome::kStay;
    case '/':
      SearchFromReader(program, state);
      RereadMessage(program, state);
      return Outcome::kStay;
    case 'W':
      state.note = ToggleTwits(state);
      return Outcome::kStay;
    case 'E':
      return RefuseReadOnly(program, state) ? Outcome::kStay : NewMessage(program, state);
    case 'R':
      return RefuseReadOnly(program, state) ? Outcome::kStay : Reply(program, state);
    default:
      // 1, 2 and other keys only redraw.
      return Outcome::kStay;
  }
}

// The key the reader acts on: Space and Enter repeat the last command, and
// "H" (only ever the key that closed the help box) opens the help again.
int CommandKey(Screen& screen, const ReaderState& state, int key) {
  if (key == ' ' || key == key::kEnter) key = state.place.last_command;
  while (key == 'H') key = UpperKey(ShowHelpBox(screen, ReaderHelp()));
  return key;
}

// Draws the header and makes the rows below it the current window; returns
// the first row of the text.
int ShowMessageHeader(Program& program, ReaderState& state) {
  const ConferenceRecord conference = ConferenceRecordOf(program, program.MessageConference);
  HeaderView view = MessageInViewHeader(program, state.message.header, conference);
  view.position = state.place.position;
  view.count = state.tables.count;
  view.read_direction = program.config.ReadDirection;
  view.flags = state.FlagsAt(state.place.position);
  view.in_replies = state.tables.slot == program.RepliesConference;
  view.last_command = state.place.last_command;
  return ShowHeaderAboveText(program, view);
}

void ShowMessagePage(Program& program, ReaderState& state) {
  ShowMessageHeader(program, state);
  Console& console = program.console;
  console.Clear();
  ShowStatusAgain(program);  // the window cleared holds the status row
  const MessageRows rows(program, state);
  const int height = console.Window().Height() - 1;
  for (int row = 1; row <= height && row <= rows.Count(); ++row) rows.Draw(row - 1, row, true);
}

// Shows messages until the conference ends.
void ReadMessages(Program& program, ReaderState& state) {
  for (;;) {
    LoadMessage(program, state);
    // While a command's window or form stands over the message, a new size
    // draws the message's first page under it.
    const ScreenLayer layer(program, Covers::kWholeScreen, [&program, &state] { ShowMessagePage(program, state); });
    Outcome outcome = Outcome::kStay;
    int key = 0;
    while (outcome == Outcome::kStay) {
      key = CommandKey(program, state, ShowMessage(program, state));
      outcome = Execute(program, state, key);
    }
    state.FlagsAt(state.place.left_position) |= kFlagRead;
    if (outcome != Outcome::kLeaveKeepLast) state.place.last_command = key;
    if (outcome == Outcome::kEnd) return;
  }
}

void CloseReader(Screen& screen, ReaderState& state, bool write_flags) {
  if (write_flags) {
    std::string bytes(state.tables.flags.begin(), state.tables.flags.end());
    const std::string path = ResolveFileName(state.tables.flag_file);
    if (const Status written = Status::FromIo(path, WriteFileAtomically(path, bytes)); !written.ok()) {
      ShowFileError(screen, "Unable to save the read and marked flags", written);
    }
  }
  state.message.file.close();
  Console& console = screen.console;
  console.SetWindow(1, 1, console.Width(), console.Height() - 1);
  console.Clear();
  std::remove(ResolveFileName(state.tables.thread_file).c_str());
}

}  // namespace

const std::vector<std::string>& ReaderHelp() {
  static const std::vector<std::string> help = {
      " Reader Help ",
      " \r\n",
      " + - Next message               A - Address Book\r\n",
      " = - Next message               B - Bulk marking of messages\r\n",
      " - - Previous message           C - Colours or their codes shown\r\n",
      " _ - Previous message           E - Enter a new message\r\n",
      "<Enter> - Repeat last command   G - Go Back one message\r\n",
      "<Space> - Repeat last command   I - Look at an individual message\r\n",
      " <Esc> - Quit reading messages  K - Kill a message\r\n",
      " J - Parent message and back    M - Mark for later archiving\r\n",
      " / - Search messages            P - Print the message\r\n",
      " W - Twits' messages on or off  Q - Quit reading messages\r\n",
      "<Up> <Down> - Scroll a line     R - Reply to this message\r\n",
      "<PgUp> <PgDn> - Scroll a page   S - Save this message\r\n",
      "<Home> <End> - First, last page T - Thread order change\r\n",
      "<Ctrl-PgUp> - Previous thread   V - View or hide kludge lines\r\n",
      "<Ctrl-PgDn> - Next thread\r\n",
      "<F1> - This help\r\n",
      " \r\n",
      "              <Esc> to exit this help screen",
  };
  return help;
}

void LoadReaderTables(const PacketSession& session, ReaderState& state, ThreadTables built) {
  LoadIndexOffsets(session, state.tables.index_file, state.tables.count, state.tables.offsets);
  LoadFlags(state.tables.flag_file, state.tables.count, state.tables.flags);
  // The thread file was just written from these tables: read back, it
  // would give the same tables and hold a second copy of every name.
  state.tables.threads = std::move(built);
}

bool OpenReader(Program& program, ReaderState& state, int slot, const std::string& bbs_id) {
  state.tables.slot = slot;
  state.tables.bbs_id = bbs_id;
  state.tables.count = ReaderMessageCount(program, slot);
  if (state.tables.count == 0) return false;
  state.tables.index_file = IndexFileName(program, slot);
  state.tables.flag_file = FlagFileName(program, slot);
  state.tables.thread_file = ThreadFileName(program, slot);
  // The flags the reader writes stand beside their index on disk, so that
  // a work directory kept after a kill (switch P) reads them in step.
  program.held_indexes.WriteOut(state.tables.index_file);

  ThreadTables built;
  state.ended = BuildThreads(program, slot, bbs_id, built);
  if (!state.ended.ok()) return false;
  if (!OpenMessageFile(program, slot, bbs_id, state.message.file)) {
    state.ended = UnopenableMessageFile(program, slot, bbs_id, "\n\r");
    return false;
  }
  LoadOwnLongValues(program, state);
  if (!IndexExists(program, state.tables.index_file)) {
    program.console.Printf("Error opening the file %s.\n\r", state.tables.index_file.c_str());
    ReadKey(program);
    state.message.file.close();
    return false;
  }
  LoadReaderTables(program, state, std::move(built));
  state.tables.thread_order = slot == program.RepliesConference ? kOrderNumber : kOrderSubject;
  // Where the board says who answers whom, the conversations are the order.
  if (slot != program.RepliesConference && HasReplies(state.tables.threads.tree)) {
    state.tables.thread_order = kOrderReplyTree;
    SortThreads(state.tables.threads.records, kOrderReplyTree);
  }
  return true;
}

int StartingPosition(const Program& program, const ReaderState& state) {
  bool skip_read = !state.view.read_all;
  int position = 0;
  if (Forward(program.config)) {
    while (skip_read && position < state.tables.count && IsRead(state, position)) ++position;
  } else {
    position = state.tables.count - 1;
    while (skip_read && position > 0 && IsRead(state, position)) --position;
  }
  return std::min(position, state.tables.count - 1);
}

void LoadMessage(Program& program, ReaderState& state) {
  int lines = ReadMessage(program, state.message.file, state.tables.offsets[state.MessageIndexAt(state.place.position)],
                          state.message.header, LongValuesInView(program, state));
  state.message.line_count = std::max(lines, 0);
  ShowVoteInsteadOfBlankText(program, state);
  PersonalAlert(program, state.message.header);
  if (state.FlagsAt(state.place.position) & kFlagMarked) ++program.MarkedCount;
  state.place.left_position = state.place.position;
}

int ShowMessage(Program& program, ReaderState& state) {
  program.MessageConference =
      ConferenceOfHeader(program, state.message.header[qwk::kConference], state.message.header[qwk::kConference + 1]);
  const int text_top = ShowMessageHeader(program, state);
  std::string note = std::move(state.note);
  state.note.clear();
  MessageRows rows(program, state);
  return ViewRows(program, kReaderKeys, ReaderHelp(), 0, rows, program.console.Height() - text_top, note);
}

Status MessageReader(Program& program, int slot, const std::string& bbs_id) {
  ReaderState state;
  if (!OpenReader(program, state, slot, bbs_id)) return state.ended;

  state.view.read_all = program.config.ReadAll != 0;
  bool read = true;
  if (!state.view.read_all && slot != program.RepliesConference && AllRead(state)) {
    if (AskQuestion(program, Question::kReadAgain) == 1) {
      state.view.read_all = true;
    } else {
      read = false;
    }
  }
  if (read) {
    state.note = ApplyBoardLists(program, state);
    state.place.position = StartingPosition(program, state);
    const int visible = VisiblePosition(state, state.place.position, Forward(program.config) ? 1 : -1);
    if (visible >= 0 && visible < state.tables.count) state.place.position = visible;
    state.place.last_command = '+';
    ReadMessages(program, state);
    // The run ends from where the reader stopped: nothing is written.
    if (!state.ended.ok()) return state.ended;
  }
  CloseReader(program, state, !state.flags_lost);
  return Status::Ok();
}
