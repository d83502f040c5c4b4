#include "tables/band_limit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace kolvane::view {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Random amplitudes for harmonics 0..highest (no sine at 0), the rest zero.
Harmonics random_harmonics(unsigned seed, int highest) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> amplitude(-1, 1);
  Harmonics h;
  for (int k = 0; k <= highest; ++k) {
    h.c[k] = amplitude(rng);
    h.s[k] = k == 0 ? 0 : amplitude(rng);
  }
  return h;
}

// The cycle's value at t (in cycles), straight from the series.
double series(const Harmonics& h, double t) {
  double x = h.c[0];
  for (int k = 1; k <= kHighestHarmonic; ++k) {
    x += h.c[k] * std::cos(kTwoPi * k * t) + h.s[k] * std::sin(kTwoPi * k * t);
  }
  return x;
}

std::vector<float> sampled(const Harmonics& h, int n) {
  std::vector<float> x(n);
  for (int m = 0; m < n; ++m) x[m] = static_cast<float>(series(h, static_cast<double>(m) / n));
  return x;
}

TEST(BandLimitTest, AnalysisFindsTheHarmonicsOfACycleOfAnyLength) {
  // Lengths of both parities, below and above the 128 samples of the period;
  // for an even length at most 128 the Nyquist harmonic is a cosine alone.
  for (int n : {2, 3, 7, 64, 128, 600, 601, 2048}) {
    SCOPED_TRACE(n);
    const int highest = std::min(kHighestHarmonic, n / 2);
    Harmonics want = random_harmonics(static_cast<unsigned>(n), highest);
    if (2 * highest == n) want.s[highest] = 0;
    // In single precision, as a file holds it.
    const Harmonics got = analyze_cycle(sampled(want, n));
    for (int k = 0; k <= kHighestHarmonic; ++k) {
      EXPECT_NEAR(got.c[k], want.c[k], 1e-6) << k;
      EXPECT_NEAR(got.s[k], want.s[k], 1e-6) << k;
    }
  }
}

TEST(BandLimitTest, HarmonicsAboveTheTargetDoNotFoldBack) {
  // Harmonic 3, plus 64 (cosine and sine) and 100 in a 2048-sample frame. At
  // 128 samples, 100 would alias onto 28 and the sine of 64 vanishes: only the
  // sine of 3 and the cosine of 64 may be left.
  Harmonics source;
  source.s[3] = 0.5;
  source.c[64] = 0.25;
  source.s[64] = 0.75;
  std::vector<float> frame = sampled(source, 2048);
  for (int m = 0; m < 2048; ++m)
    frame[m] += static_cast<float>(0.5 * std::sin(kTwoPi * 100 * m / 2048));
  std::vector<double> period(128);
  synthesize_cycle(analyze_cycle(frame), period);
  for (int m = 0; m < 128; ++m) {
    const double want = 0.5 * std::sin(kTwoPi * 3 * m / 128) + 0.25 * (m % 2 == 0 ? 1 : -1);
    EXPECT_NEAR(period[m], want, 1e-6) << m;
  }
}

TEST(BandLimitTest, SynthesisIsTheSeriesAtAnyLength) {
  const Harmonics h = random_harmonics(5, 40);
  for (int n : {128, 600, 2048}) {
    SCOPED_TRACE(n);
    std::vector<double> out(n);
    synthesize_cycle(h, out);
    for (int m = 0; m < n; ++m) EXPECT_NEAR(out[m], series(h, static_cast<double>(m) / n), 1e-12);
  }
}

TEST(BandLimitTest, APeriodGoesTo2048SamplesAndBackUnchanged) {
  // Random periods, and the one of pure Nyquist content (+1, -1, ...): the
  // harmonic that only a consistent reading of the cosine at 64 keeps.
  std::mt19937 rng(9);
  std::uniform_real_distribution<float> value(-1, 1);
  std::vector<std::vector<float>> periods(3, std::vector<float>(128));
  for (int m = 0; m < 128; ++m) {
    periods[0][m] = value(rng);
    periods[1][m] = value(rng);
    periods[2][m] = m % 2 == 0 ? 1.0F : -1.0F;
  }
  for (const std::vector<float>& period : periods) {
    std::vector<double> wide(2048);
    synthesize_cycle(analyze_cycle(period), wide);
    const std::vector<float> stored(wide.begin(), wide.end());
    std::vector<double> back(128);
    synthesize_cycle(analyze_cycle(stored), back);
    for (int m = 0; m < 128; ++m) EXPECT_NEAR(back[m], period[m], 1e-5) << m;
  }
}

TEST(BandLimitTest, BlendIsTheBlendOfTheSamples) {
  const Harmonics a = random_harmonics(1, 64);
  const Harmonics b = random_harmonics(2, 64);
  const Harmonics mix = blend(a, b, 0.25);
  for (double t : {0.0, 0.1, 0.37}) {
    EXPECT_NEAR(series(mix, t), 0.75 * series(a, t) + 0.25 * series(b, t), 1e-12);
  }
}

}  // namespace
}  // namespace kolvane::view
