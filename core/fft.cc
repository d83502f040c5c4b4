// The radix-2 transform and its table of twiddle factors.
#include "core/fft.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace kolvane {

namespace {

// The butterflies' working precision: x87 extended on x86-64.
using Wide = long double;

constexpr Wide kPi = 3.141592653589793238462643383279502884L;

// cos and sin of (1 - k) pi / le for every stage le = 1, 2, 4, .. 64 and
// k = 1 .. le; stage le starts at index le - 1. The values depend on le and k
// only, so one table serves every length up to kFftMaxSize.
struct Twiddles {
  double cos[kFftMaxSize - 1];
  double sin[kFftMaxSize - 1];
};

Twiddles make_twiddles() {
  Twiddles t{};
  for (int le = 1; le < kFftMaxSize; le *= 2) {
    for (int k = 1; k <= le; ++k) {
      const std::int32_t steps = 1 - k;
      const auto angle = static_cast<double>(static_cast<Wide>(steps) * kPi / le);
      t.cos[le - 1 + k - 1] = static_cast<double>(std::cos(static_cast<Wide>(angle)));
      t.sin[le - 1 + k - 1] = static_cast<double>(std::sin(static_cast<Wide>(angle)));
    }
  }
  return t;
}

const Twiddles& twiddles() {
  static const Twiddles table = make_twiddles();
  return table;
}

void bit_reverse(double* re, double* im, int n) {
  const auto last = static_cast<unsigned>(n - 1);
  unsigned j = 0;
  for (unsigned i = 1; i <= last; ++i) {
    unsigned k = static_cast<unsigned>(n) >> 1;
    while (j + k > last) k >>= 1;
    j = j % k + k;
    if (j > i) {
      std::swap(re[i], re[j]);
      std::swap(im[i], im[j]);
    }
  }
}

}  // namespace

void fft_radix2(double* re, double* im, int n, bool forward) {
  bit_reverse(re, im, n);
  const Twiddles& w = twiddles();
  for (int le = 1; le < n; le *= 2) {
    const int le2 = 2 * le;
    for (int k = 1; k <= le; ++k) {
      const double c = w.cos[le - 1 + k - 1];
      const double s = forward ? w.sin[le - 1 + k - 1] : -w.sin[le - 1 + k - 1];
      for (int jj = k - 1; jj < n; jj += le2) {
        const int ip = jj + le;
        const auto tr =
            static_cast<double>(static_cast<Wide>(c) * re[ip] - static_cast<Wide>(s) * im[ip]);
        const auto ti =
            static_cast<double>(static_cast<Wide>(c) * im[ip] + static_cast<Wide>(s) * re[ip]);
        re[ip] = static_cast<double>(static_cast<Wide>(re[jj]) - tr);
        im[ip] = static_cast<double>(static_cast<Wide>(im[jj]) - ti);
        re[jj] = static_cast<double>(static_cast<Wide>(re[jj]) + tr);
        im[jj] = static_cast<double>(static_cast<Wide>(im[jj]) + ti);
      }
    }
  }
  if (!forward) {
    for (int i = 0; i < n; ++i) {
      re[i] = static_cast<double>(static_cast<Wide>(re[i]) / n);
      im[i] = static_cast<double>(static_cast<Wide>(im[i]) / n);
    }
  }
}

}  // namespace kolvane
