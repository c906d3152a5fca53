/*
 * Provides the message search screens. AskSearchRequest runs a dialog that collects the search
 * text, where to search (F5) and which fields to look in (F6). RunSearchWithProgress runs
 * SearchMessages, shows its progress on the status line and lets Esc stop it. ShowSearchResults
 * lists the hits in a paged window, and ReadHits opens the chosen message with its matches
 * highlighted, + and - stepping through them. Every window opened is closed only if it actually
 * opened, and a ScreenLayer redraws the dialog or the list when the screen size changes.
 * SearchFromReader runs all of this from the reader and leaves a note in the reader state.
 */
#include "reading/search_screen.h"

#include <algorithm>
#include <chrono>
#include <fstream>

#include "packet/program.h"
#include "packet/qwk_header.h"
#include "packet/text_layout.h"
#include "platform/cp437.h"
#include "platform/unicode_text.h"
#include "reading/header_display.h"
#include "reading/highlighted_rows.h"
#include "reading/message_list.h"
#include "reading/reader_state.h"
#include "ui/boxes.h"
#include "ui/field_editor.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/screen_layers.h"
#include "ui/sound.h"
#include "ui/text_viewer.h"
#include "ui/window.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDialogLeft = 8, kDialogTop = 8, kDialogRight = 73, kDialogBottom = 15;
// The field shows 54 columns, while EditBoundedField accepts up to kMaxSearchCharacters characters
// of text.
constexpr int kFindColumn = 8, kFindWidth = 54;
// For the first 100 ms of a search nothing is drawn and no keys are read. After that, keys are
// checked at most every 10 ms and the status is redrawn at most every 50 ms.
constexpr auto kQuietTime = std::chrono::milliseconds(100);
constexpr auto kPollTime = std::chrono::milliseconds(10);
constexpr auto kDrawTime = std::chrono::milliseconds(50);

const char* PlaceName(SearchPlace place) {
  switch (place) {
    case SearchPlace::kConference:
      return "This conference";
    case SearchPlace::kAllConferences:
      return "All conferences";
    case SearchPlace::kPersonal:
      return "Personal";
    case SearchPlace::kReplies:
      return "Replies";
  }
  return "";
}

// The field choices F6 steps through.
constexpr SearchFields kFieldChoices[] = {{true, true, true}, {true, false, false}, {false, true, false},
                                          {false, false, true}};
constexpr const char* kFieldNames[] = {"Text, subject, From and To", "Text", "Subject", "From and To"};

// A combination that is not in the table falls back to index 0. For example, text and subject
// together count as choice 0, so the next F6 moves to Text alone.
int FieldChoice(const SearchFields& fields) {
  for (int i = 0; i < 4; ++i) {
    const SearchFields& c = kFieldChoices[i];
    if (c.text == fields.text && c.subject == fields.subject && c.names == fields.names) return i;
  }
  return 0;
}

void WriteText(Program& program, int x, int y, ColourSlot slot, std::string_view text) {
  program.console.SetAttribute(program.Colour(slot));
  program.console.WriteAt(x, y, text);
}

void DrawChoices(Program& program, const SearchRequest& request) {
  std::string where = PlaceName(request.place);
  std::string fields = kFieldNames[FieldChoice(request.fields)];
  where.resize(30, ' ');
  fields.resize(30, ' ');
  WriteText(program, 2, 4, kWindowText, "<F5> Where:   " + where);
  WriteText(program, 2, 5, kWindowText, "<F6> Look in: " + fields);
}

// The message at a hit, read into CurrentMessage; false when its file
// cannot be opened.
bool LoadHit(Program& program, const std::string& bbs_id, const SearchHit& hit, MessageHeader& header) {
  std::fstream file;
  if (!OpenMessageFile(program, hit.slot, bbs_id, file)) return false;
  PacketLongValues noted;
  // ReadMessage returns a negative value on failure. The long values collected in noted are not
  // used afterwards.
  return ReadMessage(program, file, hit.offset, header, SlotLongValues(program, hit.slot, bbs_id, noted)) >= 0;
}

// Reads the messages found from `at`, the viewer opened on a match; + and
// - step through the matches. Returns the hit on screen when Esc leaves.
int ReadHits(Program& program, const std::string& bbs_id, const std::vector<SearchHit>& hits, int at,
             const std::vector<SearchPattern>& patterns) {
  Console& console = program.console;
  // The match index persists across passes of the loop, so stepping between messages can carry an
  // index into the next message.
  int match = 0;
  std::string note;
  for (;;) {
    MessageHeader header{};
    // If the message cannot be loaded, the viewer is left and the current hit is returned.
    if (!LoadHit(program, bbs_id, hits[at], header)) return at;
    const ConferenceRecord conference = ConferenceRecordOf(
        program, ConferenceOfHeader(program, header[qwk::kConference], header[qwk::kConference + 1]));
    HeaderView view = MessageInViewHeader(program, header, conference);
    view.position = at;
    view.count = static_cast<int>(hits.size());
    view.in_replies = hits[at].slot == program.RepliesConference;
    const int text_top = ShowHeaderAboveText(program, view);
    const LayoutOptions layout{
        .width = console.Width(), .codes = TextCodes::kColours, .normal = program.Colour(kMessageText)};
    HighlightedRows rows(program, LayOutMessage(program.CurrentMessage, layout), patterns);
    const std::vector<int> match_rows = rows.MatchRows();
    const int last_match = static_cast<int>(match_rows.size()) - 1;
    // After stepping back, match holds kMaxMessages, and this clamp turns it into the previous
    // message's last match. With three match rows it becomes 2; a message with no matches gets 0.
    match = std::clamp(match, 0, std::max(last_match, 0));
    // Puts the current match two rows below the top of the view, or at the top when it lies within
    // the first two rows.
    const int top = match_rows.empty() ? 0 : std::max(match_rows[match] - 2, 0);
    const int key = ViewRows(program, "+=-_", SearchHelp(), top, rows, console.Height() - text_top, note);
    // A note such as "Last match" is shown for one pass only.
    note.clear();
    if (key == '+' || key == '=') {
      if (match < last_match) {
        ++match;
      } else if (at + 1 < static_cast<int>(hits.size())) {
        ++at, match = 0;
      } else {
        note = "Last match";
        // The + stays on the last match of the last hit, with a note and a buzz.
        if (program.config.SoundOn) PlaySound(program, kSoundBuzz);
      }
    } else if (key == '-' || key == '_') {
      if (match > 0) {
        --match;
      } else if (at > 0) {
        --at, match = kMaxMessages;  // the previous message's last match
      } else {
        note = "First match";
        if (program.config.SoundOn) PlaySound(program, kSoundBuzz);
      }
    } else if (key == -1) {
      // Only a result of -1 leaves the viewer; any other key not handled above simply shows the
      // same hit again.
      return at;
    }
  }
}

// One row of the list of messages found.
std::string HitRow(const PacketSession& session, const SearchHit& hit, int width) {
  std::string row;
  // Personal and Replies hits are labelled by name; any other hit shows its slot number
  // right-aligned in 5 columns.
  if (hit.slot == session.PersonalConference) {
    row = " Pers ";
  } else if (hit.slot == session.RepliesConference) {
    row = " Repl ";
  } else {
    row = RightAligned(std::to_string(hit.slot), 5) + " ";
  }
  row += RightAligned(HeaderField(hit.header.data(), qwk::kNumber, 7), 7) + " ";
  row += LeftAligned(HeaderField(hit.header.data(), qwk::kFrom, qwk::kNameWidth), 21) + " ";
  row += HeaderField(hit.header.data(), qwk::kSubject, qwk::kNameWidth);
  return LeftAligned(row, width);
}

}  // namespace

const std::vector<std::string>& SearchHelp() {
  static const std::vector<std::string> help = {
      " Search Help ",
      " \r\n",
      " <F5>    - Where: this conference, all, Personal, Replies\r\n",
      " <F6>    - Look in: text, subject, From and To\r\n",
      " <Enter> - Search; in the list, read the message\r\n",
      "  + =    - Next match        - _  - Previous match\r\n",
      " <Esc>   - Stop the search, leave the list or the message\r\n",
      " \r\n",
      "              <Esc> to exit this help screen",
  };
  return help;
}

bool AskSearchRequest(Program& program, SearchRequest& request) {
  // The field holds code page 437, as typed; the search takes UTF-8.
  int replaced = 0;
  // The field edits code page 437 bytes. The count of replaced characters is not used.
  std::string text = Utf8ToCp437(request.text, replaced);
  // The text as it stands shows under a help box opened over the dialog.
  const auto draw = [&program, &request, &text] {
    const bool opened =
        OpenWindow(program, kDialogLeft, kDialogTop, kDialogRight, kDialogBottom, 0, " Search ", kWindowText) >= 0;
    WriteText(program, 2, 2, kWindowText, "Find:");
    WriteText(program, kFindColumn, 2, kWindowText, text.substr(0, kFindWidth));
    WriteText(program, 2, 6, kWindowTitle, "<Enter> - Search     <Esc> - Cancel     <F1> - Help");
    DrawChoices(program, request);
    return opened;
  };
  const bool opened = draw();
  int key = 0;
  {
    // At a new size the dialog stands again with its choices; the field
    // puts back what was typed into it.
    const ScreenLayer layer(program, Covers::kPart, draw, opened ? 1 : 0);
    for (;;) {
      // The choices are redrawn on every pass so an F5 or F6 change appears before the field waits
      // for the next key.
      DrawChoices(program, request);
      key = EditBoundedField(program, kFindColumn, 2, text, kFindWidth, static_cast<int>(kMaxSearchCharacters),
                             program.Colour(kWindowText), false, program.config.SoundOn != 0);
      if (key == key::kEnter || key == key::kEsc) break;
      // F5 cycles through the four places and wraps from Replies back to This conference.
      if (key == key::kF5) request.place = static_cast<SearchPlace>((static_cast<int>(request.place) + 1) % 4);
      if (key == key::kF6) request.fields = kFieldChoices[(FieldChoice(request.fields) + 1) % 4];
      if (key == key::kF1) ShowHelpBox(program, SearchHelp());
    }
  }
  if (opened) CloseWindow(program);
  // The text is stored back even when the dialog is cancelled, so the next dialog starts with what
  // was typed.
  request.text = Cp437ToUtf8(text);
  // Returns true only for Enter with some non-blank text. A field holding only spaces trims to an
  // empty pattern and gives false.
  return key == key::kEnter && !SearchPattern(request.text).Empty();
}

SearchResult RunSearchWithProgress(Program& program, const std::string& bbs_id, const SearchRequest& request) {
  const Clock::time_point start = Clock::now();
  // Setting drawn one draw interval into the past makes the first check after the quiet time draw
  // at once.
  Clock::time_point polled = start, drawn = start - kDrawTime;
  const SearchProgress progress = [&](std::size_t done, std::size_t total) {
    const Clock::time_point now = Clock::now();
    if (now - start < kQuietTime || now - polled < kPollTime) return true;
    polled = now;
    if (now - drawn >= kDrawTime) {
      drawn = now;
      // With a total of 0 the status shows 100%. With 3 done of 8 it shows 37%, since the division
      // rounds down.
      ShowStatus(program, "Searching: " + std::to_string(total ? done * 100 / total : 100) +
                              "% of the messages   <Esc> - Stop");
      program.terminal.Present(program.console);
    }
    // Reads every waiting key. Only Esc stops the search, and any other key is discarded.
    while (program.terminal.KeyWaiting()) {
      if (ReadKey(program) == key::kEsc) return false;
    }
    return true;
  };
  SearchResult result = SearchMessages(program, bbs_id, request, progress);
  ShowStatus(program, result.stopped ? "Search stopped: " + std::to_string(result.hits.size()) + " found so far"
                                     : std::to_string(result.hits.size()) + " found");
  return result;
}

namespace {

constexpr int kHitWidth = 76;

// The list of messages found as it stands: a page as tall as the screen
// allows, and the bar's row on it.
struct HitPage {
  // size is the number of hit rows on each page; At() gives the index of the hit under the bar
  // across all pages.
  int size = 1;
  int page = 0;
  int row = 0;
  int rows = 0;  // the hits on the page
  bool opened = false;
  int At() const { return page * size + row; }
};

int DrawHitPage(Program& program, const std::vector<SearchHit>& hits, HitPage& shown) {
  Console& console = program.console;
  console.SetAttribute(program.Colour(kWindowText));
  console.Clear();
  const int first = shown.page * shown.size;
  // The last page may be short: with 23 hits and pages of 10, page 2 holds 3 rows.
  shown.rows = std::min(static_cast<int>(hits.size()) - first, shown.size);
  for (int r = 0; r < shown.rows; ++r) console.WriteAt(1, r + 1, HitRow(program, hits[first + r], kHitWidth));
  WriteText(program, 1, shown.size + 1, kWindowTitle, " <Enter> - Read     <Esc> - Back     <PgUp>/<PgDn> - Pages");
  return shown.rows;
}

// Opens the list at the screen's size on the page that holds hit `at`,
// the bar on it.
void OpenHitList(Program& program, const std::vector<SearchHit>& hits, const std::string& title, int at,
                 HitPage& shown) {
  // The page is five rows shorter than the screen, at least 1 row and no more rows than there are
  // hits. A 25-row screen with 40 hits gets pages of 20.
  shown.size = std::min(static_cast<int>(hits.size()), std::max(program.console.Height() - 5, 1));
  // Puts the bar back on hit at: with at 45 and pages of 20, that is page 2, row 5.
  shown.page = at / shown.size;
  shown.row = at - shown.page * shown.size;
  shown.opened = OpenWindow(program, 3, 1, 80, 1 + shown.size + 2, 0, title, kWindowText) >= 0;
  DrawHitPage(program, hits, shown);
}

}  // namespace

void ShowSearchResults(Program& program, const std::string& bbs_id, const SearchRequest& request,
                       const std::vector<SearchHit>& hits) {
  // An empty hit list opens nothing.
  if (hits.empty()) return;
  // The search text becomes the single pattern highlighted in the messages that are read.
  const std::vector<SearchPattern> patterns = {SearchPattern(request.text)};
  Console& console = program.console;
  const std::string title = " Found: " + std::to_string(hits.size()) + " ";
  int at = 0;
  // Each time a message is read, the list opens again on the page of the hit that was on screen
  // when Esc left the viewer.
  for (;;) {
    HitPage shown;
    OpenHitList(program, hits, title, at, shown);
    int picked = kPickEsc;
    {
      // At a new size the list opens again, as tall as the screen allows,
      // on the page that holds the hit under the bar.
      const ScreenLayer layer(program, Covers::kPart, [&] { OpenHitList(program, hits, title, shown.At(), shown); },
                              shown.opened ? 1 : 0);
      for (;;) {
        picked = PickRowFollowing(program, 4, 2, kHitWidth, shown.rows, shown.row);
        if (picked == kPickPageUp || picked == kPickPageDown) {
          const int next = shown.page + (picked == kPickPageDown ? 1 : -1);
          // Refuses a page before the first or one starting past the last hit. With 40 hits and
          // pages of 20, page 2 would start at hit 40 and is refused.
          if (next < 0 || next * shown.size >= static_cast<int>(hits.size())) {
            RefuseAtEnd(program, next < 0 ? "First Page" : "Last Page");
          } else {
            // A new page puts the bar on its first row.
            shown.page = next, shown.row = 0;
            DrawHitPage(program, hits, shown);
          }
          continue;
        }
        break;
      }
    }
    if (shown.opened) CloseWindow(program);
    // A negative pick, such as Esc, leaves the list.
    if (picked < 0) return;
    at = ReadHits(program, bbs_id, hits, shown.page * shown.size + picked, patterns);
    // Resets the console window to the full screen without its bottom row and clears it before the
    // list is opened again.
    console.SetWindow(1, 1, console.Width(), console.Height() - 1);
    console.SetAttribute(program.Colour(kWindowText));
    console.Clear();
  }
}

// Searches from the reader's current slot. The result, or the reason there is none, is left in
// state.note for the reader to show.
void SearchFromReader(Program& program, ReaderState& state) {
  SearchRequest request;
  request.conference = state.slot;
  if (!AskSearchRequest(program, request)) return;
  const SearchResult result = RunSearchWithProgress(program, state.bbs_id, request);
  if (result.hits.empty()) {
    state.note = result.stopped ? "Search stopped: nothing found so far" : "Nothing found";
    if (program.config.SoundOn) PlaySound(program, kSoundBuzz);
    return;
  }
  ShowSearchResults(program, state.bbs_id, request, result.hits);
  state.note = std::to_string(result.hits.size()) + " found";
}
