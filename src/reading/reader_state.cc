/*
 * Helpers the reader shares: the refusal at an end, and the choice of long values for the messages
 * in view. In the Replies slot those are the ones noted for the user's replies, loaded by
 * LoadOwnLongValues; elsewhere they are the packet's.
 */
#include "reading/reader_state.h"

#include "packet/program.h"
#include "packet/reply_headers.h"
#include "platform/byte_order.h"
#include "ui/boxes.h"
#include "ui/sound.h"

void RefuseAtEnd(Screen& screen, std::string_view note) {
  ShowStatus(screen, note);
  if (screen.settings.SoundOn) PlaySound(screen, kSoundBuzz);
}

void LoadOwnLongValues(const PacketSession& session, ReaderState& state) {
  // Cleared first so values from an earlier Replies visit never outlive it.
  state.own_long_values.clear();
  if (state.tables.slot == session.RepliesConference) state.own_long_values = NotedReplyHeaders(state.tables.bbs_id);
}

const PacketLongValues& LongValuesInView(const PacketSession& session, const ReaderState& state) {
  return state.tables.slot == session.RepliesConference ? state.own_long_values : session.ExtendedHeaders;
}

