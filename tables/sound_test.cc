/*
 * Checks period_of on a rising ramp: the bytes scale around 128, the centre is zero, and the
 * second half is the first one negated and reversed.
 */
#include "tables/sound.h"

#include <gtest/gtest.h>

namespace kolvane::view {
namespace {

TEST(SoundTest, PeriodIsTheWaveThenItsPointMirror) {
  WaveSamples c;
  for (int i = 0; i < kSamplesPerWave; ++i) c.wave[5][i] = static_cast<std::uint8_t>(128 + i);
  const std::vector<float> period = period_of(c, 5);
  ASSERT_EQ(period.size(), 128u);
  EXPECT_EQ(period[0], 0.0F);
  EXPECT_FLOAT_EQ(period[10], 10.0F / 128);
  EXPECT_EQ(period[64], 0.0F);
  for (int i = 1; i < 64; ++i) EXPECT_FLOAT_EQ(period[64 + i], -period[64 - i]) << i;
}

}  // namespace
}  // namespace kolvane::view
