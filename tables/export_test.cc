#include "tables/export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <span>

#include "core/wave_picture.h"
#include "tables/import.h"
#include "tables/sound.h"
#include "tables/wav_file.h"
#include "tables/wt_file.h"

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

// Waves made of byte(j, i), sample i of wave j, clamped to 0..255.
template <typename Byte>
WaveSamples waves_of(const Byte& byte) {
  WaveSamples samples;
  for (int j = 0; j < kWaveCount; ++j) {
    for (int i = 0; i < kSamplesPerWave; ++i) {
      samples.wave[j][i] = static_cast<std::uint8_t>(std::clamp(byte(j, i), 0L, 255L));
    }
  }
  return samples;
}

TEST(ExportTest, EveryDirectModeTableImportsBackByteForByte) {
  // The kinds of table whose small harmonics are genuinely in sine phase and
  // must keep their signs: flat waves at levels on both sides of 128 (a
  // square of odd harmonics that fall as 1/k beside sample 0's cosine), full
  // scale sines clamped at 255 (each clamped sample a small step that every
  // harmonic shares), and random bytes.
  const double pi = std::numbers::pi;
  std::mt19937 rng(11);
  const WaveSamples tables[] = {
      waves_of([](int j, int) { return (j * 83 + 17) % 256L; }),
      waves_of(
          [&](int j, int i) { return std::lround(128 + 128 * std::sin(pi * (j + 1) * i / 64)); }),
      waves_of([&](int j, int i) {
        return std::lround(128 + 128 * (j + 1) / 61.0 * std::sin(pi * 14 * i / 64));
      }),
      waves_of([&](int, int) { return static_cast<long>(rng() % 256); }),
  };
  for (const WaveSamples& table : tables) {
    const WavePicture want = picture_of(table);
    for (ExportContainer container : {ExportContainer::kWt, ExportContainer::kWav}) {
      const std::vector<std::uint8_t> file = export_file(table, container);
      Frames frames;
      if (container == ExportContainer::kWt) {
        frames = read_wt(file).frames;
      } else {
        frames.frame_size = kExportFrameSize;
        frames.samples = decode_wav(file, file.size()).samples;
      }
      const TableImport back =
          import_table(frames, ImportMode::kDirect, ImportLevel::kKeep, ImportPhase::kSine);
      ASSERT_TRUE(back.ok);
      EXPECT_EQ(back.phase_changes, 0);
      int wrong = 0;
      for (std::size_t b = 0; b < want.bytes.size(); ++b)
        wrong += want.bytes[b] != back.picture.bytes[b];
      EXPECT_EQ(wrong, 0) << "table " << &table - tables << " container "
                          << static_cast<int>(container);
    }
  }
}

}  // namespace
}  // namespace kolvane::view
