// The window, a radix-2 transform and the search for spurs.
#include "tests/measured_spectrum.h"

#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <utility>
#include <vector>

namespace kolvane::testing {

namespace {

// Measures sinusoids by weighting a signal with a window that fades almost to zero at both ends
// and correlating it with complex exponentials. amplitude_at sums directly at one frequency, while
// strongest_spur gets its bins together from transform. Both divide by the sum of the window's
// weights and double the result, because a real sine splits evenly between its positive and
// negative frequency.
constexpr double kTwoPi = 2 * std::numbers::pi;

double window(std::size_t m, std::size_t n) {
  const double x = kTwoPi * static_cast<double>(m) / static_cast<double>(n);
  return 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
}

void transform(std::vector<std::complex<double>>& x) {
  const std::size_t n = x.size();
  // Puts the samples in the bit-reversed order that the in-place butterflies below need, so n must
  // be a power of two. j counts with its carry running down from the top bit (for n = 8: 4, 2, 6,
  // ...), and i < j swaps a pair only once.
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; (j & bit) != 0; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    for (std::size_t i = 0; i < n; i += len) {
      for (std::size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> w =
            std::polar(1.0, -kTwoPi * static_cast<double>(k) / static_cast<double>(len));
        const std::complex<double> u = x[i + k];
        const std::complex<double> v = x[i + k + len / 2] * w;
        x[i + k] = u + v;
        x[i + k + len / 2] = u - v;
      }
    }
  }
}

}  // namespace

double amplitude_at(std::span<const float> signal, double frequency) {
  const std::size_t n = signal.size();
  std::complex<double> sum = 0;
  double weight = 0;
  for (std::size_t m = 0; m < n; ++m) {
    const double w = window(m, n);
    sum += w * signal[m] * std::polar(1.0, -kTwoPi * frequency * static_cast<double>(m));
    weight += w;
  }
  return 2 * std::abs(sum) / weight;
}

Spur strongest_spur(std::span<const float> signal, double fundamental, double low, double high) {
  std::size_t n = 1;
  while (2 * n <= signal.size()) n *= 2;
  std::vector<std::complex<double>> x(n);
  double weight = 0;
  for (std::size_t m = 0; m < n; ++m) {
    const double w = window(m, n);
    x[m] = w * signal[m];
    weight += w;
  }
  transform(x);
  Spur spur;
  const double bin = 1.0 / static_cast<double>(n);
  for (std::size_t k = 0; k <= n / 2; ++k) {
    const double f = static_cast<double>(k) * bin;
    if (f < low || f > high) continue;
    const double harmonic = std::round(f / fundamental) * fundamental;
    // Multiple 0 is not skipped, so only `low` keeps a constant offset out. With fundamental 0.01
    // and n = 4096, six bins are 0.00146, so bin 84 (0.0205) is passed over as part of 0.02.
    if (harmonic > 0 && std::abs(f - harmonic) <= 6 * bin) continue;
    const double a = 2 * std::abs(x[k]) / weight;
    if (a > spur.amplitude) spur = {f, a};
  }
  return spur;
}

double decibels(double a, double b) { return 20 * std::log10(a / b); }

}  // namespace kolvane::testing
