#include "tables/export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <span>

#include "tables/sound.h"

namespace kolvane::view {
namespace {

WaveSamples random_waves(unsigned seed) {
  std::mt19937 rng(seed);
  WaveSamples samples;
  for (auto& wave : samples.wave) {
    for (std::uint8_t& b : wave) b = static_cast<std::uint8_t>(rng());
  }
  return samples;
}

TEST(ExportTest, EachFrameIsThePeriodListenPlaysThroughItsSamples) {
  const WaveSamples samples = random_waves(4);
  const Frames frames = export_frames(samples);
  ASSERT_EQ(frames.frame_size, 2048);
  ASSERT_EQ(frames.samples.size(), 61 * 2048u);
  for (int j = 0; j < kWaveCount; ++j) {
    const std::vector<float> period = period_of(samples, j);
    // Every 16th sample of the frame falls on a sample of the period.
    for (int m = 0; m < 128; ++m) {
      EXPECT_NEAR(frames.samples[j * 2048 + 16 * m], period[m], 1e-6) << j << " " << m;
    }
  }
}

TEST(ExportTest, FramesHoldNoHarmonicAbove64AndRingUnclipped) {
  // A square wave: the steepest steps a dump can hold.
  WaveSamples waves;
  for (auto& wave : waves.wave) {
    for (int i = 0; i < kSamplesPerWave; ++i) wave[i] = i < 32 ? 255 : 0;
  }
  const Frames frames = export_frames(waves);
  const std::span<const float> frame(frames.samples.data(), 2048);
  for (int h : {65, 66, 100, 127, 128, 1023}) {
    double c = 0;
    double s = 0;
    for (int m = 0; m < 2048; ++m) {
      c += frame[m] * std::cos(2 * std::numbers::pi * h * m / 2048);
      s += frame[m] * std::sin(2 * std::numbers::pi * h * m / 2048);
    }
    EXPECT_NEAR(std::hypot(c, s) / 1024, 0.0, 1e-6) << h;
  }
  EXPECT_GT(*std::max_element(frame.begin(), frame.end()), 1.05F);
  EXPECT_LT(*std::min_element(frame.begin(), frame.end()), -1.05F);
}

}  // namespace
}  // namespace kolvane::view
