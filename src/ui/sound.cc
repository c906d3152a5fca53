/*
 * Gives each sound kind a tone table of (frequency in Hz, duration in ms) pairs, built with Repeat
 * and Sweep. PlaySound plays a kind through the terminal only when its table is not empty, so
 * kinds without a case, such as 6, stay silent.
 */
#include "ui/sound.h"

#include "ui/screen.h"

namespace {

// A tone pattern repeated a number of times.
std::vector<std::pair<int, int>> Repeat(const std::vector<std::pair<int, int>>& pattern, int times) {
  std::vector<std::pair<int, int>> tones;
  for (int i = 0; i < times; ++i) tones.insert(tones.end(), pattern.begin(), pattern.end());
  return tones;
}

// A 20 ms low click followed by eight 5 ms steps.
std::vector<std::pair<int, int>> Sweep(const std::vector<int>& steps) {
  std::vector<std::pair<int, int>> tones{{16, 20}};
  for (int frequency : steps) tones.emplace_back(frequency, 5);
  return tones;
}

}  // namespace

std::vector<std::pair<int, int>> SoundTones(int kind) {
  switch (kind) {
    case kSoundBuzz:
      // Three repeats of two 30 ms tones: six entries, 180 ms in all.
      return Repeat({{31, 30}, {16, 30}}, 3);
    case kSoundChirp:
      return {{16, 20}, {740, 20}, {988, 20}, {740, 20}, {988, 20}, {740, 10}};
    case kSoundBlip:
      return Repeat({{311, 15}, {16, 15}}, 3);
    case kSoundRisingSweep:
      // One click and eight steps: nine tones, 60 ms in all.
      return Sweep({554, 740, 988, 1329, 1760, 2349, 3136, 4186});
    case kSoundFallingSweep:
      return Sweep({4186, 3136, 2349, 1760, 1329, 988, 740, 554});
    case kSoundTrill:
      return Repeat({{311, 3}, {233, 3}}, 3);
    default:
      return {};
  }
}

void PlaySound(Screen& screen, int kind) {
  if (SoundTones(kind).empty()) return;
  screen.terminal.PlayEffect(kind);
}
