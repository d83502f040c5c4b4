#include "core/synthesis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "tests/pictures.h"

namespace kolvane {
namespace {

using testing::filled;
using testing::white_with;

// The 61 x 64 bytes that synthesis sends for `picture`, [j][i].
std::vector<std::vector<int>> synthesized(const WavePicture& picture) {
  WaveSet waves;
  WaveSamples samples;
  synthesize_waves(picture, waves);
  scale_waves(waves, samples);
  std::vector<std::vector<int>> bytes(kWaveCount, std::vector<int>(kSamplesPerWave));
  for (int j = 0; j < kWaveCount; ++j) {
    for (int i = 0; i < kSamplesPerWave; ++i) bytes[j][i] = samples.wave[j][i];
  }
  return bytes;
}

TEST(SynthesisTest, RoundingSendsTiesToEvenAndClampsToTheByteRange) {
  const std::pair<float, int> cases[] = {
      {0.5F, 0},       {1.5F, 2},      {126.5F, 126}, {127.5F, 128},        {254.5F, 254},
      {0.49F, 0},      {254.51F, 255}, {-0.5F, 0},    {-31.6F, 0},          {255.4F, 255},
      {255.5F, 255},   {300.0F, 255},  {1e30F, 255},  {-1e30F, 0},          {std::nanf(""), 0},
      {INFINITY, 255}, {-INFINITY, 0}, {128.0F, 128}, {0x1.fffffep6F, 128},  // just under 128
  };
  for (auto [value, byte] : cases) EXPECT_EQ(round_sample(value), byte) << value;
}

TEST(SynthesisTest, AllBlackEveryWaveAlternatesAroundTheMiddle) {
  const auto bytes = synthesized(filled(0));
  for (int j = 0; j < kWaveCount; ++j) {
    EXPECT_EQ(std::vector<int>(bytes[j].begin(), bytes[j].begin() + 8),
              (std::vector<int>{128, 255, 128, 170, 128, 153, 128, 146}));
    for (int i = 0; i < kSamplesPerWave; i += 2) ASSERT_EQ(bytes[j][i], 128);
    for (int i = 3; i < kSamplesPerWave; i += 2) ASSERT_LE(bytes[j][i], bytes[j][i - 2]);
  }
}

TEST(SynthesisTest, FundamentalAloneIsAHalfSine) {
  const auto bytes = synthesized(white_with(63, 0, 0));
  const std::pair<int, int> expected[] = {{0, 128},  {1, 134},  {31, 255},
                                          {32, 255}, {33, 255}, {63, 134}};
  for (auto [i, value] : expected) EXPECT_EQ(bytes[0][i], value) << "sample " << i;
  for (int j = 1; j < kWaveCount; ++j) EXPECT_EQ(bytes[j], std::vector<int>(64, 128));
}

TEST(SynthesisTest, SecondHarmonicRunsAWholePeriod) {
  const auto bytes = synthesized(white_with(62, 0, 0));
  const std::pair<int, int> expected[] = {{0, 128}, {16, 255}, {32, 128}, {48, 0}, {63, 115}};
  for (auto [i, value] : expected) EXPECT_EQ(bytes[0][i], value) << "sample " << i;
}

TEST(SynthesisTest, SilentPicturesSendTheMiddleEverywhere) {
  WavePicture top_row_only = filled(255);
  for (int c = 0; c < kWaveCount; ++c) top_row_only.bytes[c] = 0;  // harmonic 64 adds nothing
  for (const WavePicture& picture : {filled(255), top_row_only}) {
    WaveSet waves;
    synthesize_waves(picture, waves);
    EXPECT_EQ(waves.minimum, 0.0F);
    for (const auto& wave : synthesized(picture)) EXPECT_EQ(wave, std::vector<int>(64, 128));
  }
}

TEST(SynthesisTest, ValuesBeyondTheRangeAreClampedNotWrapped) {
  // Harmonics 2 and 5 at 255 and 90 swing below the zero line further than
  // above it: the deepest samples scale to about -31.6.
  WavePicture picture = filled(255);
  picture.bytes[62 * kWaveCount + 7] = 0;
  picture.bytes[59 * kWaveCount + 7] = 255 - 90;
  WaveSet waves;
  WaveSamples samples;
  synthesize_waves(picture, waves);
  scale_waves(waves, samples);
  float lowest = 1e9F;
  for (int i = 0; i < kSamplesPerWave; ++i) lowest = std::min(lowest, waves.value[i][7]);
  EXPECT_NEAR(lowest, -31.6, 0.1);
  const auto bytes = synthesized(picture);
  int zeros = 0;
  for (int i = 0; i < kSamplesPerWave; ++i) {
    if (waves.value[i][7] < -0.5F) {
      EXPECT_EQ(bytes[7][i], 0) << "sample " << i;
      ++zeros;
    }
  }
  EXPECT_GT(zeros, 0);
  EXPECT_EQ(*std::max_element(bytes[7].begin(), bytes[7].end()), 255);
}

// The scale comes from the deepest value of the whole picture wherever it
// lies: here one wave whose spectrum peaks it at its last sample, or the one
// before (amplitudes 255 sin(2 pi h i0 / 128) where that is positive, the
// others 0), so a search that misses the end of a wave scales everything
// too far.
TEST(SynthesisTest, TheDeepestValueMayBeAWavesLastSamples) {
  for (const int i0 : {62, 63}) {
    SCOPED_TRACE(i0);
    WavePicture picture = filled(255);
    long double amplitude[65] = {};
    for (int h = 1; h <= 64; ++h) {
      const long double s = std::sin(2 * M_PIl * h * i0 / 128);
      amplitude[h] = s > 0 ? std::nearbyint(255 * s) : 0;
      picture.bytes[static_cast<std::size_t>((64 - h) * kWaveCount + 30)] =
          static_cast<std::uint8_t>(255 - amplitude[h]);
    }
    std::vector<long double> u(kSamplesPerWave);
    for (int i = 0; i < kSamplesPerWave; ++i) {
      for (int h = 1; h <= 64; ++h) u[i] += amplitude[h] * std::sin(2 * M_PIl * h * i / 128);
    }
    const auto deepest = std::max_element(u.begin(), u.end());
    ASSERT_EQ(deepest - u.begin(), i0);
    const auto bytes = synthesized(picture);
    for (int i = 0; i < kSamplesPerWave; ++i) {
      const long double exact = 127.5L + 127.5L * u[i] / *deepest;
      if (std::fabs(exact - std::floor(exact) - 0.5L) < 1e-3L) continue;  // a tie: see below
      EXPECT_EQ(bytes[30][i], std::clamp(std::nearbyint(exact), 0.0L, 255.0L)) << "sample " << i;
    }
  }
}

// Each scaled value is stored as a single before it is rounded, and ties go
// to the even side. These samples of two test pictures land within half a
// single step of k + 0.5: rounding the wide value directly, or rounding the
// tie away from zero, sends a different byte.
TEST(SynthesisTest, ScaledValuesAreStoredAsSinglesThenRoundedToEven) {
  struct Case {
    WavePicture picture;
    int j, i;
    float stored;
    int byte;
  };
  const Case cases[] = {
      {testing::random_picture(16), 57, 37, 144.5F, 144},  // wide value just above the tie
      {testing::sparse_spectra(921), 11, 23, 92.5F, 92},   // wide value just below it
      {testing::sparse_spectra(921), 11, 41, 162.5F, 162},
  };
  for (const Case& c : cases) {
    WaveSet waves;
    synthesize_waves(c.picture, waves);
    const long double wide =
        static_cast<long double>(waves.value[c.i][c.j]) / waves.minimum * 127.5L + 127.5L;
    EXPECT_NE(wide, static_cast<long double>(c.stored));  // not a tie before it is stored
    WaveSamples samples;
    scale_waves(waves, samples);
    EXPECT_EQ(waves.value[c.i][c.j], c.stored);
    EXPECT_EQ(samples.wave[c.j][c.i], c.byte);
  }
}

// The closed form of the stage: 127.5 + 127.5 u_i / U with u_i the sine series.
TEST(SynthesisTest, AgreesWithTheClosedForm) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    const WavePicture picture =
        seed % 2 ? testing::random_picture(seed) : testing::sparse_spectra(seed);
    std::vector<std::vector<long double>> u(kWaveCount, std::vector<long double>(64));
    long double largest = 0;
    for (int j = 0; j < kWaveCount; ++j) {
      for (int i = 0; i < kSamplesPerWave; ++i) {
        for (int h = 1; h <= 64; ++h) {
          u[j][i] += harmonic_amplitude(picture, j, h) * std::sin(2 * M_PIl * h * i / 128);
        }
        largest = std::max(largest, u[j][i]);
      }
    }
    const auto bytes = synthesized(picture);
    for (int j = 0; j < kWaveCount; ++j) {
      for (int i = 0; i < kSamplesPerWave; ++i) {
        const long double exact = 127.5L + 127.5L * u[j][i] / largest;
        const long double clamped = std::clamp(std::nearbyint(exact), 0.0L, 255.0L);
        const bool near_tie = std::fabs(exact - std::floor(exact) - 0.5L) < 1e-3L;
        if (!near_tie) {
          ASSERT_EQ(bytes[j][i], clamped) << "seed " << seed << " j " << j << " i " << i;
        }
      }
    }
  }
}

// The cuts worked out from the closed form: the value sent is
// 127.5 + 127.5 u_i / U (U the picture's largest u), cut where it is below
// -0.5. The pictures keep every value well away from that edge.
TEST(SynthesisTest, ClippingCountsTheValuesHeldAtTheEndsOfTheRange) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> harmonics;  // (wave, harmonic) at full amplitude
    bool cut;
  };
  const Case cases[] = {
      {"a sine at full scale reaches 0 and 255 and is not cut", {{0, 1}, {5, 1}}, false},
      {"harmonics 3 and 7 go further above zero than below", {{2, 3}, {2, 7}}, true},
      {"the loudest wave sets the scale, another goes beyond it",
       {{0, 1}, {0, 2}, {30, 3}, {30, 7}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WavePicture picture = filled(255);
    for (auto [j, h] : c.harmonics) picture.bytes[(kSamplesPerWave - h) * kWaveCount + j] = 0;
    std::vector<std::vector<double>> u(kWaveCount, std::vector<double>(kSamplesPerWave));
    double largest = 0;
    for (auto [j, h] : c.harmonics) {
      for (int i = 0; i < kSamplesPerWave; ++i) {
        u[j][i] += 255 * std::sin(2 * std::numbers::pi * h * i / 128);
        largest = std::max(largest, u[j][i]);
      }
    }
    Clipping want;
    for (int j = 0; j < kWaveCount; ++j) {
      for (int i = 0; i < kSamplesPerWave; ++i) {
        const double sent = 127.5 + 127.5 * u[j][i] / largest;
        if (sent < -0.5) {
          ++want.cut[j];
          want.beyond = std::max(want.beyond, static_cast<float>(-sent));
        }
      }
      want.total += want.cut[j];
      if (want.cut[j] > 0 && want.first < 0) want.first = j;
      want.waves += want.cut[j] > 0 ? 1 : 0;
    }
    EXPECT_EQ(want.total > 0, c.cut);
    WaveSet waves;
    WaveSamples samples;
    synthesize_waves(picture, waves);
    scale_waves(waves, samples);
    const Clipping got = clipping_of(waves);
    EXPECT_EQ(got.cut, want.cut);
    EXPECT_EQ(got.total, want.total);
    EXPECT_EQ(got.waves, want.waves);
    EXPECT_EQ(got.first, want.first);
    EXPECT_NEAR(got.beyond, want.beyond, 1e-3);
    // Every cut sample is sent as 0, as a sample that reaches 0 exactly would be.
    for (int j = 0; j < kWaveCount; ++j) {
      int at_zero = 0;
      for (int i = 0; i < kSamplesPerWave; ++i) at_zero += samples.wave[j][i] == 0 ? 1 : 0;
      EXPECT_GE(at_zero, got.cut[j]);
    }
  }
  EXPECT_GT(clipping_of([] {
              WaveSet w{};
              w.value[3][7] = std::nanf("");
              return w;
            }())
                .total,
            0)
      << "a value that is not a number is cut to 0";
}

}  // namespace
}  // namespace kolvane
