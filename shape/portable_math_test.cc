// The portable functions against the C library's, over the arguments the
// shaping language meets.
#include "shape/portable_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kolvane::shape {
namespace {

TEST(PortableMath, AgreesWithTheLibraryWithinAFewUlps) {
  for (double x = -1000; x <= 1000; x += 0.37) {
    const double tolerance = 4e-16 * (1 + std::abs(x) / 16);  // the reduction's error grows with x
    EXPECT_NEAR(portable_sin(x), std::sin(x), tolerance) << x;
    EXPECT_NEAR(portable_cos(x), std::cos(x), tolerance) << x;
    EXPECT_NEAR(portable_tanh(x / 100), std::tanh(x / 100), 4e-16) << x;
    const double e = x / 2;
    EXPECT_NEAR(portable_exp(e), std::exp(e), 4e-16 * std::exp(e)) << e;
    if (x > 0) {
      EXPECT_NEAR(portable_log(x), std::log(x), 4e-16 * (1 + std::abs(std::log(x)))) << x;
      EXPECT_NEAR(portable_pow(x, 0.3), std::pow(x, 0.3), 1e-15 * std::pow(x, 0.3)) << x;
    }
  }
  EXPECT_NEAR(portable_tan(std::numbers::pi / 3), std::sqrt(3.0), 1e-15);
  EXPECT_EQ(portable_pow(-2, 3), -8);
  EXPECT_EQ(portable_pow(2, -2), 0.25);
  EXPECT_TRUE(std::isnan(portable_pow(-2, 0.5)));
  EXPECT_TRUE(std::isnan(portable_log(-1)));
  EXPECT_EQ(portable_log(0), -INFINITY);
  EXPECT_EQ(portable_exp(-800), 0);
  EXPECT_EQ(portable_exp(800), INFINITY);
  EXPECT_EQ(portable_tanh(30), 1);
}

TEST(PortableMath, SineTableIsExactInItsSymmetries) {
  const auto& s = sin_table();
  EXPECT_EQ(s[0], 0);
  EXPECT_EQ(s[32], 1);
  EXPECT_EQ(s[64], 0);
  EXPECT_EQ(s[96], -1);
  for (int k = 1; k < kPeriodSamples; ++k) {
    EXPECT_EQ(s[k], -s[kPeriodSamples - k]) << k;
    // (the library's argument, 2 pi k / 128, is itself rounded by up to 4e-16)
    EXPECT_NEAR(s[k], std::sin(2 * std::numbers::pi * k / kPeriodSamples), 8e-16) << k;
  }
}

}  // namespace
}  // namespace kolvane::shape
