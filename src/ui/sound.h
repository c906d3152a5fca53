// The program's sound effects. Each kind keeps its PC speaker tone table;
// the terminal plays an effect as one bell (or stays silent), tests see the
// kind. Callers test SoundOn themselves where their screen says so.
#pragma once

#include <utility>
#include <vector>

struct Screen;

inline constexpr int kSoundBuzz = 1;
inline constexpr int kSoundChirp = 2;
inline constexpr int kSoundBlip = 3;
inline constexpr int kSoundRisingSweep = 4;
inline constexpr int kSoundFallingSweep = 5;
inline constexpr int kSoundTrill = 7;

// The tones (frequency in Hz, duration in ms) of a kind; empty for a kind
// that plays nothing.
std::vector<std::pair<int, int>> SoundTones(int kind);
void PlaySound(Screen& screen, int kind);
