/*
 * Moves the reader to the parent of the message on screen through the thread tree and records the
 * jump in place.parent_jump. A second J taken while still on that parent returns to the reply; any
 * move that changes the position first makes from no longer match, so the next J looks for a
 * parent again.
 */
#include "reading/parent_jump.h"

#include "packet/program.h"
#include "reading/reader_state.h"
#include "ui/sound.h"

namespace {

int PositionOfMessage(const ReaderState& state, int message_index) {
  // A linear scan of the thread records; -1 when the parent is not among this conference's
  // messages.
  for (int at = 0; at < state.tables.count; ++at) {
    if (state.MessageIndexAt(at) == message_index) return at;
  }
  return -1;
}

}  // namespace

bool JumpToParent(Screen& screen, ReaderState& state) {
  ParentJump& jump = state.place.parent_jump;
  // The way back is used only while still at the jump's parent and with back_to inside the
  // records; it is then cleared so a third J looks for a parent again.
  if (jump.back_to >= 0 && jump.from == state.place.position && jump.back_to < state.tables.count) {
    state.place.position = jump.back_to;
    jump = ParentJump{};
    return true;
  }
  const auto& tree = state.tables.threads.tree;
  const int index = state.MessageIndexAt(state.place.position);
  // An index beyond the tree counts as having no parent.
  const int parent = static_cast<std::size_t>(index) < tree.size() ? tree[index].parent : -1;
  const int target = parent >= 0 ? PositionOfMessage(state, parent) : -1;
  if (target < 0) {
    if (screen.settings.SoundOn) PlaySound(screen, kSoundBuzz);
    state.note = "No parent message in this conference";
    return false;
  }
  jump = ParentJump{target, state.place.position};
  state.place.position = target;
  return true;
}
