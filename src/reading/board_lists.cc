/*
 * Puts the board's TOREADER.EXT lists to work for the current conference. ApplyBoardLists resets
 * and parses the lists into state.marks.board, then fills per-message twit and keyword flags,
 * indexed by message index and sized to the table count. IsHiddenAt, VisiblePosition and
 * ToggleTwits read those flags and the show_twits switch. RefuseReadOnly checks the list's
 * read-only areas against the conference of the message in view.
 */
#include "reading/board_lists.h"

#include "packet/program.h"
#include "packet/qwk_header.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "reading/message_search.h"
#include "reading/reader_state.h"
#include "ui/sound.h"

namespace {

// A message counts as a twit's when its short From from the thread table matches. It also counts
// when its long From matches, found in the extended values by the message's offset.
void MarkTwits(const Program& program, ReaderState& state) {
  state.marks.from_twit.assign(static_cast<std::size_t>(state.tables.count), false);
  state.marks.twit_count = 0;
  // With no twit list, every flag stays false and the count stays zero.
  if (state.marks.board.twits.empty()) return;
  for (const ThreadRecord& record : state.tables.threads.records) {
    const std::string& from = state.tables.threads.from_names[record.from_group];
    std::string long_from;
    const PacketLongValues& long_values = LongValuesInView(program, state);
    const auto found = long_values.find(state.tables.offsets[record.message_index]);
    if (found != long_values.end()) long_from = found->second.from;
    if (IsTwit(state.marks.board, from) || (!long_from.empty() && IsTwit(state.marks.board, long_from))) {
      state.marks.from_twit[record.message_index] = true;
      ++state.marks.twit_count;
    }
  }
}

void MarkKeywords(const Program& program, ReaderState& state) {
  state.marks.has_keyword.assign(static_cast<std::size_t>(state.tables.count), false);
  for (const std::string& keyword : state.marks.board.keywords) {
    // Each keyword is a separate search over the conference's slot, with its text passed through
    // Cp437ToUtf8 first.
    const SearchRequest request{Cp437ToUtf8(keyword), SearchPlace::kConference, state.tables.slot, {}};
    for (const SearchHit& hit : SearchMessages(program, state.tables.bbs_id, request).hits) {
      // Hits whose index is at or past the table count are dropped, so the flag vector is never
      // indexed out of range.
      if (hit.message_index < state.tables.count) state.marks.has_keyword[hit.message_index] = true;
    }
  }
}

}  // namespace

std::string ApplyBoardLists(Program& program, ReaderState& state) {
  // The lists are cleared first, so a packet without the file, or a failed read, leaves them empty
  // rather than stale.
  state.marks.board = {};
  std::string bytes;
  bool whole = false;
  const std::string path = ResolveFileName("TOREADER.EXT");
  if (FileExists(path) && ReadFileHead(path, kToReaderFileLimit, bytes, whole))
    state.marks.board = ParseToReaderExt(bytes);
  MarkTwits(program, state);
  MarkKeywords(program, state);
  if (state.marks.twit_count == 0) return {};
  return std::to_string(state.marks.twit_count) + " message(s) from twits passed over - W shows them";
}

// Positions are mapped to message indexes through MessageIndexAt, because the flags are kept by
// message index.
bool IsHiddenAt(const ReaderState& state, int position) {
  if (state.view.show_twits || position < 0 || position >= state.tables.count) return false;
  const auto index = static_cast<std::size_t>(state.MessageIndexAt(position));
  return index < state.marks.from_twit.size() && state.marks.from_twit[index];
}

// The loop ends because positions outside 0 to count-1 are never hidden. For example, with 4 of 5
// messages hidden, from 4 with step +1 the result is 5, past the end.
int VisiblePosition(const ReaderState& state, int position, int step) {
  while (IsHiddenAt(state, position)) position += step;
  return position;
}

std::string ToggleTwits(ReaderState& state) {
  state.view.show_twits = !state.view.show_twits;
  // show_twits flips even when there are no twits, so the next W flips it back.
  if (state.marks.twit_count == 0) return "No messages from twits here";
  return std::to_string(state.marks.twit_count) + (state.view.show_twits
                                                       ? " message(s) from twits shown - W passes over them"
                                                       : " message(s) from twits passed over");
}

std::vector<SearchPattern> KeywordPatterns(const ReaderState& state) {
  std::vector<SearchPattern> patterns;
  for (const std::string& keyword : state.marks.board.keywords) patterns.emplace_back(Cp437ToUtf8(keyword));
  return patterns;
}

bool RefuseReadOnly(Program& program, ReaderState& state) {
  // The Replies conference is never refused. Other conferences take their number from the two
  // header bytes at kConference.
  if (state.tables.slot == program.RepliesConference) return false;
  const int conference =
      ConferenceOfHeader(program, state.message.header[qwk::kConference], state.message.header[qwk::kConference + 1]);
  if (!IsReadOnlyArea(state.marks.board, conference)) return false;
  if (program.config.SoundOn) PlaySound(program, kSoundBuzz);
  state.note = "The board takes no messages in this conference (read-only)";
  return true;
}
