/*
 * Checks the two-stage period search on synthesised voices whose period is known, and on sounds
 * with no period to find. Each voice goes through find_period first and the result becomes the
 * guess of refine_period, so the fine bound also depends on the coarse stage landing within reach.
 * The coarse bound grows with the sample rate, the fine one with the period.
 */
#include "tables/pitch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "tests/recordings.h"

namespace kolvane::view {
namespace {

std::vector<float> steady_sound(int rate, double period, double seconds, double fade) {
  testing::Voice voice{rate, seconds, [=](double) { return rate / period; },
                       testing::morphing_spectrum(seconds, 7)};
  const std::vector<double> sound = testing::sound_of(voice);
  std::vector<float> out(sound.size());
  for (std::size_t n = 0; n < sound.size(); ++n) {
    // An envelope that grows from nothing, `fade` of full scale a second.
    const double envelope = fade > 0 ? std::min(1.0, fade * static_cast<double>(n) / rate) : 1.0;
    out[n] = static_cast<float>(sound[n] * envelope);
  }
  return out;
}

TEST(PitchTest, PeriodsAreFoundBetweenSamples) {
  struct Case {
    int rate;
    double period;  // samples
    double fade;    // 0: none
  } const cases[] = {
      {44100, 200.45, 0}, {48000, 24.0, 0},    {96000, 1600.37, 0}, {22050, 50.03, 0},
      {8000, 80.5, 0},    {192000, 873.21, 0}, {44100, 2205.0, 0},  {44100, 200.45, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.rate << " Hz, period " << c.period << " fade " << c.fade);
    const std::vector<float> sound = steady_sound(c.rate, c.period, 0.4, c.fade);
    // In the middle and at the very start, where the search is shifted inward.
    for (double at : {0.5 * static_cast<double>(sound.size()), 5.0}) {
      const PeriodFound found = find_period(sound, c.rate, at);
      ASSERT_TRUE(found.steady) << found.aperiodicity;
      // The coarse pass averages ceil(rate / 48000) samples into one, so its answer is held to one
      // such step: 1 sample at 44100 Hz, 4 at 192000 Hz.
      EXPECT_NEAR(found.period, c.period, std::ceil(c.rate / 48000.0));
      const double refined =
          refine_period(sound, at, found.period, std::ceil(c.rate / 48000.0) + 1);
      // 0.03 samples up to a period of 200, then in proportion: about 0.33 at 2205.
      EXPECT_NEAR(refined, c.period, 0.03 * std::max(1.0, c.period / 200));
    }
  }
}

TEST(PitchTest, NoiseSilenceAndShortSoundsHaveNoSteadyPeriod) {
  std::mt19937 rng(3);
  std::normal_distribution<float> white(0, 0.3F);
  std::vector<float> noise(44100);
  for (float& x : noise) x = white(rng);
  std::vector<float> brown(44100);
  float walk = 0;
  for (float& x : brown) x = walk = 0.99F * walk + 0.05F * white(rng);
  // Silence has no energy at any lag, which find_period counts as a difference of 1, not as a
  // perfect repeat.
  std::vector<float> silence(44100, 0.0F);
  std::vector<float> short_sound = steady_sound(44100, 20.5, 0.0006, 0);  // 1.3 periods
  for (std::vector<float>* sound : {&noise, &brown, &silence, &short_sound}) {
    EXPECT_FALSE(find_period(*sound, 44100, static_cast<double>(sound->size()) / 2).steady);
  }
}

}  // namespace
}  // namespace kolvane::view
