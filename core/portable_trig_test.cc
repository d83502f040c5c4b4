// The portable sine and cosine against the C library's, over the arguments
// their callers meet, and the unit circle's exact symmetries.
#include "core/portable_trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace kolvane {
namespace {

TEST(PortableTrig, AgreesWithTheLibraryWithinAFewUlps) {
  for (double x = -1000; x <= 1000; x += 0.37) {
    const double tolerance = 4e-16 * (1 + std::abs(x) / 16);  // the reduction's error grows with x
    EXPECT_NEAR(portable_sin(x), std::sin(x), tolerance) << x;
    EXPECT_NEAR(portable_cos(x), std::cos(x), tolerance) << x;
  }
  EXPECT_NEAR(portable_tan(std::numbers::pi / 3), std::sqrt(3.0), 1e-15);
  EXPECT_NEAR(portable_tan(2 * std::numbers::pi / 3), -std::sqrt(3.0), 2e-15);
  EXPECT_TRUE(std::isnan(portable_sin(1e16)));
  EXPECT_TRUE(std::isnan(portable_cos(INFINITY)));
}

TEST(PortableTrig, TheUnitCircleIsExactInItsSymmetries) {
  // Lengths of every residue modulo 8, as the band limit's cycles have.
  for (std::size_t n : {1, 2, 3, 5, 6, 7, 8, 128, 600, 601, 2048, 4095}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(unit_circle(0, n).cos, 1);
    EXPECT_EQ(unit_circle(0, n).sin, 0);
    for (std::size_t k = 1; k < n; ++k) {
      const CosSin v = unit_circle(k, n);
      const CosSin mirror = unit_circle(n - k, n);
      if (8 * k % n != 0 || 8 * k / n % 2 == 0) {  // not an odd eighth of the turn
        EXPECT_EQ(v.cos, mirror.cos) << k;
        EXPECT_EQ(v.sin, -mirror.sin) << k;
      }
      // In extended precision, so that the argument's own rounding is far below an ulp.
      const long double angle = 2 * std::numbers::pi_v<long double> * k / n;
      EXPECT_NEAR(v.cos, static_cast<double>(std::cos(angle)), 2.3e-16) << k;
      EXPECT_NEAR(v.sin, static_cast<double>(std::sin(angle)), 2.3e-16) << k;
    }
    if (n % 4 == 0) {
      EXPECT_EQ(unit_circle(n / 4, n).cos, 0);
      EXPECT_EQ(unit_circle(n / 4, n).sin, 1);
      EXPECT_EQ(unit_circle(n / 2, n).cos, -1);
      EXPECT_EQ(unit_circle(3 * n / 4, n).sin, -1);
    }
  }
}

// Every shaped, imported and exported byte hangs on the last bits of these
// functions: their digest (FNV-1a over each value's 64 bits, sin then cos)
// over 200 001 angles from -50 to 50 is the one the shaping language's sine
// and cosine had before the tables engine shared them.
TEST(PortableTrig, KeepsEveryBit) {
  std::uint64_t h = 14695981039346656037u;
  for (int i = 0; i <= 200000; ++i) {
    const double x = (i - 100000) * 0.0005;
    for (const double v : {portable_sin(x), portable_cos(x)}) {
      std::uint64_t bits = 0;
      std::memcpy(&bits, &v, sizeof bits);
      h = (h ^ bits) * 1099511628211u;
    }
  }
  EXPECT_EQ(h, 0xb885b93e118c9b21u);
}

}  // namespace
}  // namespace kolvane
