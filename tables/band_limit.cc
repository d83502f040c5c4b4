// The direct transform of harmonics 0..64 and its inverse, with the sines and
// cosines of one cycle tabulated once per call. The table is made by the
// project's own sine and cosine (core/portable_trig.h), not the C library's,
// whose last bits differ between libraries: so kolview and the page
// (kolvane.js) export the same float samples, bit for bit.
#include "tables/band_limit.h"

#include <cstddef>
#include <vector>

#include "core/portable_trig.h"

namespace kolvane::view {

namespace {

// cos and sin of 2 pi k / n for k = 0..n-1.
struct UnitCircle {
  explicit UnitCircle(std::size_t n) : cos(n), sin(n) {
    for (std::size_t k = 0; k < n; ++k) {
      const CosSin v = unit_circle(k, n);
      cos[k] = v.cos;
      sin[k] = v.sin;
    }
  }
  std::vector<double> cos;
  std::vector<double> sin;
};

}  // namespace

Harmonics analyze_cycle(std::span<const float> cycle) {
  const std::size_t n = cycle.size();
  const UnitCircle circle(n);
  Harmonics out;
  for (std::size_t h = 0; h <= kHighestHarmonic && 2 * h <= n; ++h) {
    double c = 0;
    double s = 0;
    std::size_t k = 0;  // h * m mod n
    for (std::size_t m = 0; m < n; ++m) {
      c += cycle[m] * circle.cos[k];
      s += cycle[m] * circle.sin[k];
      k += h;
      if (k >= n) k -= n;
    }
    // Harmonic 0 and the Nyquist harmonic have no partner on the other side
    // of the spectrum, so they are not doubled.
    const bool single = h == 0 || 2 * h == n;
    const double scale = (single ? 1.0 : 2.0) / static_cast<double>(n);
    out.c[h] = c * scale;
    out.s[h] = single ? 0.0 : s * scale;
  }
  return out;
}

void synthesize_cycle(const Harmonics& harmonics, std::span<double> out) {
  const std::size_t n = out.size();
  const UnitCircle circle(n);
  for (double& x : out) x = harmonics.c[0];
  for (std::size_t h = 1; h <= kHighestHarmonic && 2 * h <= n; ++h) {
    const double c = harmonics.c[h];
    const double s = 2 * h == n ? 0.0 : harmonics.s[h];
    std::size_t k = 0;
    for (std::size_t m = 0; m < n; ++m) {
      out[m] += c * circle.cos[k] + s * circle.sin[k];
      k += h;
      if (k >= n) k -= n;
    }
  }
}

Harmonics blend(const Harmonics& a, const Harmonics& b, double weight) {
  Harmonics out;
  for (int h = 0; h <= kHighestHarmonic; ++h) {
    out.c[h] = (1 - weight) * a.c[h] + weight * b.c[h];
    out.s[h] = (1 - weight) * a.s[h] + weight * b.s[h];
  }
  return out;
}

}  // namespace kolvane::view
