// Synthesis of the waves from the picture's spectra, and their scaling.
#include "core/synthesis.h"

#include <cmath>

#include "core/fft.h"

namespace kolvane {

void synthesize_waves(const WavePicture& picture, WaveSet& waves) {
  waves.minimum = 1e30F;
  double re[kFftSize];
  double im[kFftSize];
  for (int j = 0; j < kWaveCount; ++j) {
    for (int h = 0; h < kFftSize; ++h) re[h] = 0;
    im[0] = 0;
    for (int h = 1; h <= kSamplesPerWave; ++h) im[h] = harmonic_amplitude(picture, j, h);
    for (int h = kSamplesPerWave + 1; h < kFftSize; ++h) im[h] = 0;
    fft_radix2(re, im, kFftSize, /*forward=*/false);
    // The wave is kept in single precision, and the minimum is the smallest
    // value narrowed to single: narrowing keeps order, so this is the same as
    // narrowing each value that is smaller than the minimum so far.
    double lowest = re[0];
    for (int i = 0; i < kSamplesPerWave; ++i) {
      waves.value[i][j] = static_cast<float>(re[i]);
      lowest = re[i] < lowest ? re[i] : lowest;
    }
    if (lowest < waves.minimum) waves.minimum = static_cast<float>(lowest);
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

}  // namespace kolvane
