// A dump's table as a soft synth's wavetable: 61 frames, one a wave, each the
// wave's whole 128-sample period as the instrument plays it (and `kolview
// listen` plays it: byte b as (b - 128) / 128, then its point mirror through
// sample 64), resampled without aliasing to 2048 samples (band_limit.h).
// Band-limited values of a stepped wave ring past +-1 and are kept as they are.
#pragma once

#include <array>
#include <cstdint>

#include "core/wave_format.h"
#include "core/wave_samples.h"
#include "view/wavetable_file.h"

namespace kolvane::view {

inline constexpr int kExportFrameSize = 2048;

// The instrument's period of a wave of 64 sample bytes: x[i] = (b[i] - 128) / 128
// for i < 64, x[64] = 0, x[128 - k] = -x[k] for k = 1..63.
std::array<float, kFftSize> played_period(const std::array<std::uint8_t, kSamplesPerWave>& wave);

// The 61 frames of kExportFrameSize samples made of the waves of `samples`.
Frames export_frames(const WaveSamples& samples);

}  // namespace kolvane::view
