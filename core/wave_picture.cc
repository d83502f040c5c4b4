// Readings of the picture's columns as wave samples and harmonic amplitudes.
#include "core/wave_picture.h"

namespace kolvane {

namespace {
std::uint8_t inverted(const WavePicture& picture, int row, int column) {
  return static_cast<std::uint8_t>(255 - picture.bytes[row * kWaveCount + column]);
}
}  // namespace

std::uint8_t direct_sample(const WavePicture& picture, int j, int i) {
  return inverted(picture, kSamplesPerWave - 1 - i, j);
}

int harmonic_amplitude(const WavePicture& picture, int j, int h) {
  return inverted(picture, kSamplesPerWave - h, j);
}

}  // namespace kolvane
