#include "reading/reader_state.h"

#include "core/program.h"
#include "packet/reply_headers.h"
#include "ui/boxes.h"
#include "ui/sound.h"

void RefuseAtEnd(Program& program, std::string_view note) {
  ShowStatus(program, note);
  if (program.config.SoundOn) PlaySound(program, kSoundBuzz);
}

void LoadOwnLongValues(const Program& program, ReaderState& state) {
  state.own_long_values.clear();
  if (state.slot == program.RepliesConference) state.own_long_values = NotedReplyHeaders(state.bbs_id);
}

const PacketLongValues& LongValuesInView(const Program& program, const ReaderState& state) {
  return state.slot == program.RepliesConference ? state.own_long_values : program.ExtendedHeaders;
}

