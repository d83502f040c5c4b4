#include "core/synthesis_kernel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/reference/fft.h"
#include "tests/pictures.h"

namespace kolvane {
namespace {

// re[0..63] of the plain transform of column j, set up as the synthesis does.
std::vector<double> plain_transform(const WavePicture& picture, int j) {
  std::vector<double> re(kPeriodSamples), im(kPeriodSamples);
  for (int h = 1; h <= kSamplesPerWave; ++h) im[h] = harmonic_amplitude(picture, j, h);
  fft_radix2(re.data(), im.data(), kPeriodSamples, /*forward=*/false);
  re.resize(kSamplesPerWave);
  return re;
}

std::vector<double> kernel(const WavePicture& picture, int j) {
  double wave[kSamplesPerWave];
  synthesize_wave(picture, j, wave);
  return {wave, wave + kSamplesPerWave};
}

// Column c holds harmonic first + c alone, at full strength (up to 64).
WavePicture lone_harmonics(int first) {
  WavePicture p = testing::filled(255);
  for (int c = 0; c < kWaveCount && first + c <= kSamplesPerWave; ++c) {
    p.bytes[static_cast<std::size_t>((kSamplesPerWave - first - c) * kWaveCount + c)] = 0;
  }
  return p;
}

// Equal doubles, compared with == (so a zero may differ in sign, which no
// byte can show): lone harmonics with their exact zeros and cancellations,
// harmonic 64 (the one whose first stage differs), full and empty spectra,
// and random pictures.
TEST(SynthesisKernelTest, GivesThePlainTransformsValuesBitForBit) {
  std::vector<std::pair<std::string, WavePicture>> pictures = {
      {"lone harmonics 1..61", lone_harmonics(1)}, {"lone harmonics 62..64", lone_harmonics(62)},
      {"all black", testing::filled(0)},           {"all white", testing::filled(255)},
      {"mid grey", testing::filled(128)},
  };
  for (unsigned seed = 1; seed <= 12; ++seed) {
    pictures.emplace_back("random " + std::to_string(seed), testing::random_picture(seed));
    pictures.emplace_back("sparse " + std::to_string(seed), testing::sparse_spectra(seed));
  }
  for (const auto& [name, picture] : pictures) {
    for (int j = 0; j < kWaveCount; ++j) {
      ASSERT_EQ(kernel(picture, j), plain_transform(picture, j)) << name << ", wave " << j;
    }
  }
}

}  // namespace
}  // namespace kolvane
