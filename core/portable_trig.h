// The one sine and cosine of the tables engine and the shaping language, made
// by this file's own arithmetic from additions, multiplications and exact
// scalings only: the C library's sin and cos differ in their last bits
// between libraries, and kolview and the page (kolvane.js) must shape, import
// and export a table into the same bytes. A change here changes those bytes
// (tests/shaped_bytes_test.sh pins them).
//
// Each function is within a few ulps of the true value over the arguments
// its callers meet (angles up to about 1e6 turns).
#pragma once

#include <cstddef>

namespace kolvane {

struct CosSin {
  double cos;
  double sin;
};

// sin, cos and tan of x; NaN where |x| > 1e15, which holds no angle any more.
double portable_sin(double x);
double portable_cos(double x);
double portable_tan(double x);

// x rounded to the nearest whole number (ties to even) for |x| < 2^51, by
// adding and taking away 2^52: two additions where std::nearbyint is a call.
// The range reductions here and of the shaping language's exp use it.
inline double nearest_whole(double x) {
  constexpr double kRounder = 4503599627370496.0;  // 2^52
  return x < 0 ? -((-x + kRounder) - kRounder) : (x + kRounder) - kRounder;
}

// cos and sin of 2 pi k / n, for n >= 1 and k < n: the angle is reduced in
// whole numbers to an eighth of a turn at most, so the circle's symmetries
// are exact (unit_circle(n / 4, n) is {0, 1} for n a multiple of 4), but for
// one: half way through a quadrant, where the cosine and the sine are equal,
// each is its own series' rounding of sqrt(1/2), an ulp apart, as the exports
// made with this circle have always had them (evening them out moves bytes).
CosSin unit_circle(std::size_t k, std::size_t n);

}  // namespace kolvane
