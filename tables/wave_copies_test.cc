#include "tables/wave_copies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace kolvane::view {
namespace {

constexpr double kRate = 44100;

TEST(WaveCopiesTest, EachCopyHoldsTheHarmonicsItMayAndNoOthers) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> amplitude(-1, 1);
  Harmonics h;
  for (int k = 0; k <= kHighestHarmonic; ++k) {
    h.c[k] = amplitude(rng);
    h.s[k] = k == 0 ? 0 : amplitude(rng);
  }
  std::vector<float> copies(kCopySamples);
  write_copies(h, std::span<float, kCopySamples>(copies));
  const int highest[kCopyLevels] = {63, 31, 15, 7, 3, 1};
  for (int level = 0; level < kCopyLevels; ++level) {
    const std::span<const float> copy(copies.data() + copy_offset(level), copy_samples(level));
    EXPECT_EQ(copy.size(), 64u * (highest[level] + 1)) << level;
    const Harmonics got = analyze_cycle(copy);
    for (int k = 0; k <= kHighestHarmonic; ++k) {
      const bool kept = k >= 1 && k <= highest[level];
      EXPECT_NEAR(got.c[k], kept ? h.c[k] : 0, 1e-6) << "level " << level << " cosine " << k;
      EXPECT_NEAR(got.s[k], kept ? h.s[k] : 0, 1e-6) << "level " << level << " sine " << k;
    }
  }
  EXPECT_EQ(copy_offset(kCopyLevels), kCopySamples);
}

// Every copy that sounds in a note has its highest harmonic below the
// Nyquist frequency; the first copy plays alone at a period's own pitch and
// below; the weights move without a jump as the pitch rises.
TEST(WaveCopiesTest, ANoteSoundsOnlyCopiesThatDoNotAlias) {
  for (const double rate : {44100.0, 48000.0, 96000.0}) {
    const CopyChoice own = choose_copy(rate / 128, rate);
    EXPECT_EQ(own.level, 0);
    EXPECT_EQ(own.next, 0.0);
    EXPECT_EQ(choose_copy(20, rate).level, 0);
    double before = 0;  // the copy sounding, counted with its fraction: level + next
    for (double octave = -6; octave < 6; octave += 1.0 / 4096) {
      const double f = rate / 128 * std::exp2(octave);
      const CopyChoice c = choose_copy(f, rate);
      ASSERT_GE(c.next, 0);
      ASSERT_LE(c.next, 1);
      if (c.next < 1) {
        ASSERT_LT(copy_harmonics(c.level) * f, rate / 2) << f;
      }
      if (c.next > 0) {
        ASSERT_LT(copy_harmonics(c.level + 1) * f, rate / 2) << f;
      }
      const double now = c.level + c.next;
      // A fade takes kCopyFade octave: at this step a 48th of the way at most.
      ASSERT_LE(now - before, 1.0 / 4096 / kCopyFade * 1.01 + 1e-12) << f;
      ASSERT_GE(now, before) << f;
      before = now;
    }
    EXPECT_EQ(before, kCopyLevels - 1);
  }
  // Half way through the fade below the first copy's top.
  const double middle = copy_top(0, kRate) * std::exp2(-kCopyFade / 2);
  EXPECT_NEAR(choose_copy(middle, kRate).next, 0.5, 1e-9);
}

}  // namespace
}  // namespace kolvane::view
