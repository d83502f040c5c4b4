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
    EXPECT_NEAR(portable_tanh(x / 100), std::tanh(x / 100), 4e-16) << x;
    const double e = x / 2;
    EXPECT_NEAR(portable_exp(e), std::exp(e), 4e-16 * std::exp(e)) << e;
    if (x > 0) {
      EXPECT_NEAR(portable_log(x), std::log(x), 4e-16 * (1 + std::abs(std::log(x)))) << x;
      EXPECT_NEAR(portable_pow(x, 0.3), std::pow(x, 0.3), 1e-15 * std::pow(x, 0.3)) << x;
    }
  }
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
  // Its first eighth as the shaping tools have always had it: every shaped
  // byte hangs on these bits.
  constexpr double kFirstEighth[] = {
      0x0p+0,
      0x1.91f65f10dd814p-5,
      0x1.917a6bc29b42cp-4,
      0x1.2c8106e8e613ap-3,
      0x1.8f8b83c69a60ap-3,
      0x1.f19f97b215f1bp-3,
      0x1.294062ed59f05p-2,
      0x1.58f9a75ab1fddp-2,
      0x1.87de2a6aea963p-2,
      0x1.b5d1009e15ccp-2,
      0x1.e2b5d3806f63bp-2,
      0x1.073879922ffedp-1,
      0x1.1c73b39ae68c8p-1,
      0x1.30ff7fce17035p-1,
      0x1.44cf325091dd6p-1,
      0x1.57d69348cec9fp-1,
      0x1.6a09e667f3bcdp-1,
  };
  const auto& s = sin_table();
  for (int k = 0; k <= 16; ++k) EXPECT_EQ(s[k], kFirstEighth[k]) << k;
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
