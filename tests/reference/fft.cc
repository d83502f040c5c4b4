// The radix-2 transform step by step: the twiddle factors, the bit-reversal
// exchanges, the butterfly stages, and the division of the inverse, in either
// working precision.
#include "tests/reference/fft.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace kolvane {

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;

// Every stage's twiddle factors, from their own sine and cosine in precision
// Wide: stage le starts at index le - 1.
template <typename Wide>
struct Twiddles {
  double cos[kFftMaxSize - 1];
  double sin[kFftMaxSize - 1];

  Twiddles() {
    for (int le = 1; le < kFftMaxSize; le *= 2) {
      for (int k = 1; k <= le; ++k) {
        const std::int32_t steps = 1 - k;
        const auto angle = static_cast<double>(static_cast<long double>(steps) * kPi / le);
        cos[le - 1 + k - 1] = static_cast<double>(std::cos(static_cast<Wide>(angle)));
        sin[le - 1 + k - 1] = static_cast<double>(std::sin(static_cast<Wide>(angle)));
      }
    }
  }
};

// The transform with every butterfly evaluated in Wide and rounded to double.
template <typename Wide>
void transform(double* re, double* im, int n, bool forward) {
  static const Twiddles<Wide> twiddles;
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
  for (int le = 1; le < n; le *= 2) {
    for (int k = 1; k <= le; ++k) {
      const Wide c = twiddles.cos[le - 1 + k - 1];
      const Wide s = forward ? twiddles.sin[le - 1 + k - 1] : -twiddles.sin[le - 1 + k - 1];
      for (int top = k - 1; top < n; top += 2 * le) {
        const int bottom = top + le;
        const auto tr = static_cast<double>(c * re[bottom] - s * im[bottom]);
        const auto ti = static_cast<double>(c * im[bottom] + s * re[bottom]);
        re[bottom] = static_cast<double>(static_cast<Wide>(re[top]) - tr);
        im[bottom] = static_cast<double>(static_cast<Wide>(im[top]) - ti);
        re[top] = static_cast<double>(static_cast<Wide>(re[top]) + tr);
        im[top] = static_cast<double>(static_cast<Wide>(im[top]) + ti);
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

}  // namespace

void fft_radix2(double* re, double* im, int n, bool forward) {
  transform<double>(re, im, n, forward);
}

void fft_radix2_extended(double* re, double* im, int n, bool forward) {
  transform<long double>(re, im, n, forward);
}

}  // namespace kolvane
