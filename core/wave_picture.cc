// Direct mode's reading of a whole picture, and its inverse.
#include "core/wave_picture.h"

namespace kolvane {

WaveSamples direct_waves(const WavePicture& picture) {
  WaveSamples samples;
  for (int j = 0; j < kWaveCount; ++j) {
    for (int i = 0; i < kSamplesPerWave; ++i) samples.wave[j][i] = direct_sample(picture, j, i);
  }
  return samples;
}

WavePicture picture_of(const WaveSamples& samples) {
  WavePicture picture;
  for (int j = 0; j < kWaveCount; ++j) {
    for (int i = 0; i < kSamplesPerWave; ++i) {
      picture.bytes[sample_offset(j, i)] = static_cast<std::uint8_t>(255 - samples.wave[j][i]);
    }
  }
  return picture;
}

}  // namespace kolvane
