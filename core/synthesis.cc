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
    for (int h = 0; h < kFftSize; ++h) {
      re[h] = 0;
      im[h] = (h >= 1 && h <= kSamplesPerWave) ? harmonic_amplitude(picture, j, h) : 0;
    }
    fft_radix2(re, im, kFftSize, /*forward=*/false);
    for (int i = 0; i < kSamplesPerWave; ++i) {
      // The wave is kept in single precision; the minimum is compared against
      // the wider value before it too is narrowed.
      waves.value[i][j] = static_cast<float>(re[i]);
      if (re[i] < waves.minimum) waves.minimum = static_cast<float>(re[i]);
    }
  }
}

void scale_waves(WaveSet& waves) {
  using Wide = long double;
  constexpr Wide kHalfRange = 127.5L;
  for (auto& row : waves.value) {
    for (float& v : row) {
      v = waves.minimum == 0
              ? static_cast<float>(kHalfRange)
              : static_cast<float>(static_cast<Wide>(v) / waves.minimum * kHalfRange + kHalfRange);
    }
  }
}

std::uint8_t synthesized_byte(const WaveSet& waves, int j, int i) {
  // The value was stored as a single first, so a wide result within half a
  // single step of k + 0.5 is now the exact tie and goes to the even side.
  const float rounded = std::nearbyint(waves.value[i][j]);
  if (!(rounded >= 0.0F)) return 0;
  if (rounded > 255.0F) return 255;
  return static_cast<std::uint8_t>(rounded);
}

}  // namespace kolvane
