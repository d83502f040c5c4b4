// The periods of the waves.
#include "tables/sound.h"

namespace kolvane::view {

void write_period(const WaveSamples& samples, int j, std::span<float, kPeriodSamples> period) {
  for (int i = 0; i < kSamplesPerWave; ++i) {
    // Byte 128 is silence; 0 maps to -1 and 255 to 127/128, just short of 1.
    period[i] = static_cast<float>(samples.wave[j][i] - 128) / 128.0F;
  }
  period[kSamplesPerWave] = 0.0F;
  // Sample 65 negates sample 63, and 127 negates 1; sample 0 has no partner, so it is not
  // mirrored.
  for (int i = kSamplesPerWave + 1; i < kPeriodSamples; ++i)
    period[i] = -period[kPeriodSamples - i];
}

std::vector<float> period_of(const WaveSamples& samples, int j) {
  std::vector<float> period(kPeriodSamples);
  write_period(samples, j, std::span<float, kPeriodSamples>(period.data(), kPeriodSamples));
  return period;
}

}  // namespace kolvane::view
