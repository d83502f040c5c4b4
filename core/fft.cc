// The radix-2 transform step by step: the bit-reversal exchanges, the
// butterfly stages, and the division of the inverse.
#include "core/fft.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace kolvane {

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;

}  // namespace

// Works in place on n complex values; n must be a power of two, since both the reversal and the
// doubling stages rely on it.
void fft_radix2(double* re, double* im, int n, bool forward) {
  const auto last = static_cast<unsigned>(n - 1);
  unsigned j = 0;
  for (unsigned i = 1; i <= last; ++i) {
    unsigned k = static_cast<unsigned>(n) >> 1;
    while (j + k > last) k >>= 1;
    // Steps j as a counter whose carry runs from the top bit down: k is the highest clear bit, and
    // the set bits above it are dropped. For n = 8, j runs 4, 2, 6, 1, 5, 3, 7.
    j = j % k + k;
    // Exchanges each pair once; without the test the second visit would undo the first.
    if (j > i) {
      std::swap(re[i], re[j]);
      std::swap(im[i], im[j]);
    }
  }
  for (int le = 1; le < n; le *= 2) {
    for (int k = 1; k <= le; ++k) {
      const std::int32_t steps = 1 - k;
      // Each angle comes straight from k, so rounding errors do not build up along a stage.
      const auto angle = static_cast<double>(static_cast<long double>(steps) * kPi / le);
      const double c = std::cos(angle);
      const double s = forward ? std::sin(angle) : -std::sin(angle);
      for (int top = k - 1; top < n; top += 2 * le) {
        const int bottom = top + le;
        const double tr = c * re[bottom] - s * im[bottom];
        const double ti = c * im[bottom] + s * re[bottom];
        // The bottom element goes first because it needs the top's old value.
        re[bottom] = re[top] - tr;
        im[bottom] = im[top] - ti;
        re[top] = re[top] + tr;
        im[top] = im[top] + ti;
      }
    }
  }
  if (!forward) {
    for (int i = 0; i < n; ++i) {
      re[i] = re[i] / n;
      im[i] = im[i] / n;
    }
  }
}

}  // namespace kolvane
