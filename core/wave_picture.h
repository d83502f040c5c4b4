// The input picture and its readings. A picture is 3904 grey bytes, 64 rows
// of 61 columns stored row after row, row 0 first. Column j is wave j, read
// from the bottom row up, and every reading inverts the grey level so that
// dark means large.
#pragma once

#include <array>
#include <cstdint>

#include "core/wave_format.h"
#include "core/wave_samples.h"

namespace kolvane {

struct WavePicture {
  // bytes[r * kWaveCount + c] is the grey level of row r (0..63), column c (0..60).
  std::array<std::uint8_t, kPictureBytes> bytes{};
};

// The offset in WavePicture::bytes of the pixel that holds sample i (0..63)
// of wave j (0..60): row 63 - i, column j.
inline int sample_offset(int j, int i) { return (kSamplesPerWave - 1 - i) * kWaveCount + j; }

// Sample i (0..63) of wave j (0..60) in direct mode: 255 minus the byte at
// row 63 - i, column j. Sample 0 comes from the bottom row.
inline std::uint8_t direct_sample(const WavePicture& picture, int j, int i) {
  return static_cast<std::uint8_t>(255 - picture.bytes[sample_offset(j, i)]);
}

// Amplitude of harmonic h (1..64) of wave j (0..60) in synthesis mode: 255
// minus the byte at row 64 - h, column j. Harmonic 1 is the bottom row.
inline int harmonic_amplitude(const WavePicture& picture, int j, int h) {
  return 255 - picture.bytes[(kSamplesPerWave - h) * kWaveCount + j];
}

// Every wave of the picture read in direct mode: direct_sample for each j, i.
WaveSamples direct_waves(const WavePicture& picture);

// The inverse of direct_waves: the picture whose direct reading is `samples`.
WavePicture picture_of(const WaveSamples& samples);

}  // namespace kolvane
