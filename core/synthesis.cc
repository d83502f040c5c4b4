// Synthesis of the waves from the picture's spectra, and their scaling.
#include "core/synthesis.h"

#include <cmath>

#include "core/synthesis_kernel.h"

namespace kolvane {

void synthesize_waves(const WavePicture& picture, WaveSet& waves) {
  waves.minimum = 1e30F;
  double wave[kSamplesPerWave];
  for (int j = 0; j < kWaveCount; ++j) {
    synthesize_wave(picture, j, wave);
    for (int i = 0; i < kSamplesPerWave; ++i) waves.value[i][j] = static_cast<float>(wave[i]);
    // The minimum is the smallest value narrowed to single: narrowing keeps
    // order, so this is the same as narrowing each value that is smaller than
    // the minimum so far. The smallest even and odd samples are tracked side
    // by side, two at a time.
    double lowest[2] = {wave[0], wave[1]};
    for (int i = 0; i < kSamplesPerWave; i += 2) {
      for (int k = 0; k < 2; ++k) lowest[k] = wave[i + k] < lowest[k] ? wave[i + k] : lowest[k];
    }
    if (lowest[1] < lowest[0]) lowest[0] = lowest[1];
    if (lowest[0] < waves.minimum) waves.minimum = static_cast<float>(lowest[0]);
  }
}

void scale_waves(WaveSet& waves, WaveSamples& samples) {
  constexpr double kHalfRange = 127.5;
  const double minimum = waves.minimum;
  for (auto& row : waves.value) {
    if (minimum == 0) {
      row.fill(static_cast<float>(kHalfRange));
    } else {
      for (float& v : row) v = static_cast<float>(v / minimum * kHalfRange + kHalfRange);
    }
  }
  for (int j = 0; j < kWaveCount; ++j) {
    for (int i = 0; i < kSamplesPerWave; ++i) samples.wave[j][i] = round_sample(waves.value[i][j]);
  }
}

Clipping clipping_of(const WaveSet& scaled) {
  Clipping c;
  for (int j = 0; j < kWaveCount; ++j) {
    for (int i = 0; i < kSamplesPerWave; ++i) {
      const float v = scaled.value[i][j];
      if (v >= -0.5F && v < 255.5F) continue;
      ++c.cut[j];
      const float beyond = v < 0 ? -v : v - 255;
      if (!(beyond <= c.beyond)) c.beyond = beyond;  // a NaN stays, to be seen
    }
    if (c.cut[j] == 0) continue;
    c.total += c.cut[j];
    ++c.waves;
    if (c.first < 0) c.first = j;
  }
  return c;
}

}  // namespace kolvane
