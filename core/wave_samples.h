// The sample bytes of a wavetable: 61 waves of 64 bytes. This is what every
// stage exchanges: direct mode reads it from the picture, synthesis rounds it
// from the scaled waves, the dump writers send it, the dump reader gives it
// back, and the plot and the sound are drawn from it.
#pragma once

#include <array>
#include <cstdint>

#include "core/wave_format.h"

namespace kolvane {

struct WaveSamples {
  // wave[j][i] is sample i (0..63) of wave j (0..60); sample 0 starts the wave.
  std::array<std::array<std::uint8_t, kSamplesPerWave>, kWaveCount> wave{};
};

}  // namespace kolvane
