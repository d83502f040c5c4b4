// The band-limited copies, summed harmonic by harmonic from one table of the
// circle at the largest copy's length (every copy's length divides it).
#include "tables/wave_copies.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "core/portable_trig.h"

namespace kolvane::view {

namespace {

// Must be a power of two: write_copies wraps its index with a mask of kCircle - 1.
constexpr int kCircle = copy_samples(0);

struct Circle {
  std::array<double, kCircle> cos{};
  std::array<double, kCircle> sin{};
};

const Circle& circle() {
  // Built on the first call and kept; C++ makes the initialization of a local static thread-safe.
  static const Circle table = [] {
    Circle c;
    for (std::size_t k = 0; k < kCircle; ++k) {
      const CosSin v = unit_circle(k, kCircle);
      c.cos[k] = v.cos;
      c.sin[k] = v.sin;
    }
    return c;
  }();
  return table;
}

}  // namespace

double copy_top(int level, double sample_rate) {
  // The frequency whose highest harmonic in this copy lands on half the sample rate: 100 harmonics
  // at 48000 Hz give 240 Hz.
  return sample_rate / (2.0 * copy_harmonics(level));
}

CopyChoice choose_copy(double frequency, double sample_rate) {
  // Takes the first level whose top is not below the frequency. The weight is 1 at the top and
  // falls to 0 kCopyFade octaves under it. A frequency of 0 gives an infinite distance, so weight
  // 0.
  for (int level = 0; level + 1 < kCopyLevels; ++level) {
    const double top = copy_top(level, sample_rate);
    if (frequency <= top) {
      const double below = std::log2(top / frequency);  // octaves under the top
      return {level, below >= kCopyFade ? 0.0 : 1 - below / kCopyFade};
    }
  }
  return {kCopyLevels - 1, 0.0};
}

void write_copies(const Harmonics& harmonics, std::span<float, kCopySamples> copies) {
  const Circle& c = circle();
  for (int level = 0; level < kCopyLevels; ++level) {
    const std::size_t n = copy_samples(level);
    const std::size_t stride = kCircle / n;
    const int highest = copy_harmonics(level);
    float* out = copies.data() + copy_offset(level);
    // Samples m and n - m share their cosines and have opposite sines.
    for (std::size_t m = 0; m <= n / 2; ++m) {
      double even = 0;
      double odd = 0;
      const std::size_t step = m * stride;
      std::size_t k = 0;  // h * m * stride, modulo the circle
      for (int h = 1; h <= highest; ++h) {
        // Adding the step and masking keeps k inside the table without a product that grows with
        // h.
        k = (k + step) & (kCircle - 1);
        even += harmonics.c[h] * c.cos[k];
        odd += harmonics.s[h] * c.sin[k];
      }
      out[m] = static_cast<float>(even + odd);
      // Samples 0 and n / 2 are their own mirrors; for m = 0 this would write out[n], past this
      // copy.
      if (m != 0 && m != n / 2) out[n - m] = static_cast<float>(even - odd);
    }
  }
}

void write_copies(std::span<const float> cycle, std::span<float, kCopySamples> copies) {
  write_copies(analyze_cycle(cycle), copies);
}

float read_copy(std::span<const float, kCopySamples> copies, int level, double phase) {
  const int n = copy_samples(level);
  const float* copy = copies.data() + copy_offset(level);
  const double x = phase * n;
  const int i = static_cast<int>(x);
  const auto t = static_cast<float>(x - i);
  // The masks wrap the cycle: with n = 8, phase 0.95 gives x = 7.6 and blends copy[7] with
  // copy[0].
  const float a = copy[i & (n - 1)];
  const float b = copy[(i + 1) & (n - 1)];
  return a + (b - a) * t;
}

}  // namespace kolvane::view
