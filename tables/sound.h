// The sound of a dump's waves: the table played from the first wave to the
// last, each for the same short time. A wave's 64 samples are the first half
// of a 128-sample period whose second half mirrors the first through the
// centre point (the odd symmetry of the sine series the waves come from); at
// 44.1 kHz a period is 344.5 Hz, so the samples play as they are.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/wave_samples.h"

namespace kolvane::view {

inline constexpr int kSampleRate = 44100;
inline constexpr int kPeriodsPerWave = 35;  // periods a wave is heard for: about 0.1 s

// One period of wave j, in -1..1: sample i is (s_i - 128) / 128 for i < 64,
// 0 at the centre i = 64, and the negated mirror image -x_(128 - i) after it.
std::vector<float> period_of(const WaveSamples& samples, int j);

// period_of(samples, j) written into `period`, which nothing else is
// allocated for.
void write_period(const WaveSamples& samples, int j, std::span<float, kPeriodSamples> period);

}  // namespace kolvane::view
