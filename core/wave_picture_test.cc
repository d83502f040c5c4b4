/*
 * Pins the mapping between picture bytes and samples by setting single pixels and checking what
 * the direct and harmonic readings return. Offsets are spelled out as row times kWaveCount plus
 * column instead of calling sample_offset, so a mistake in that function cannot cancel itself out.
 * The inverse is checked against the same pixels and then by a round trip through direct_waves.
 */
#include "core/wave_picture.h"

#include <gtest/gtest.h>

namespace kolvane {
namespace {

TEST(WavePictureTest, ReadingsStartAtTheBottomRowAndInvertTheGreyLevel) {
  WavePicture picture;
  picture.bytes.fill(255);
  picture.bytes[63 * kWaveCount + 5] = 0;    // bottom row, column 5
  picture.bytes[0 * kWaveCount + 5] = 200;   // top row, column 5
  picture.bytes[62 * kWaveCount + 60] = 10;  // second row from the bottom, last column

  EXPECT_EQ(direct_sample(picture, 5, 0), 255);
  // Grey level g reads as 255 - g, so the top row's 200 becomes 55. That row is sample 63 but
  // harmonic 64, because harmonics count from 1.
  EXPECT_EQ(direct_sample(picture, 5, 63), 55);
  EXPECT_EQ(direct_sample(picture, 5, 1), 0);
  EXPECT_EQ(direct_sample(picture, 60, 1), 245);
  EXPECT_EQ(direct_sample(picture, 4, 0), 0);

  EXPECT_EQ(harmonic_amplitude(picture, 5, 1), 255);
  EXPECT_EQ(harmonic_amplitude(picture, 5, 64), 55);
  EXPECT_EQ(harmonic_amplitude(picture, 60, 2), 245);
  EXPECT_EQ(harmonic_amplitude(picture, 60, 1), 0);
}

TEST(WavePictureTest, WhiteIsZeroAndBlackIsFull) {
  WavePicture white;
  white.bytes.fill(255);
  WavePicture black;  // zero-initialised
  for (int j = 0; j < kWaveCount; ++j) {
    for (int i = 0; i < kSamplesPerWave; ++i) {
      ASSERT_EQ(direct_sample(white, j, i), 0);
      ASSERT_EQ(direct_sample(black, j, i), 255);
    }
  }
}

TEST(WavePictureTest, PictureOfPutsEachSampleBackWhereDirectModeReadsIt) {
  WaveSamples samples;
  samples.wave[5][0] = 255;   // bottom row, column 5: black
  samples.wave[5][63] = 55;   // top row, column 5
  samples.wave[60][1] = 245;  // second row from the bottom, last column
  const WavePicture picture = picture_of(samples);
  EXPECT_EQ(picture.bytes[63 * kWaveCount + 5], 0);
  EXPECT_EQ(picture.bytes[0 * kWaveCount + 5], 200);
  EXPECT_EQ(picture.bytes[62 * kWaveCount + 60], 10);
  EXPECT_EQ(picture.bytes[63 * kWaveCount + 4], 255);  // silence is white
  // j * 7 + i * 3 reaches 609, so the cast wraps it modulo 256.
  for (int j = 0; j < kWaveCount; ++j) {
    for (int i = 0; i < kSamplesPerWave; ++i)
      samples.wave[j][i] = static_cast<std::uint8_t>(j * 7 + i * 3);
  }
  EXPECT_EQ(direct_waves(picture_of(samples)).wave, samples.wave);
}

}  // namespace
}  // namespace kolvane
