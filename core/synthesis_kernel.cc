// The specialised transform of one column: the amplitudes placed as the
// first stage leaves them, the second stage without real inputs, the middle
// stages whole but for their first blocks' imaginary results, and the real
// tops of the last stage. See the header for why no value changes.
#include "core/synthesis_kernel.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace kolvane {

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;

// The inverse transform's factors c = cos(angle) and s = -sin(angle), angle =
// (1 - k) pi / le, of butterfly k = 1..le of stage le at index le - 1 + k - 1:
// the same doubles as fft_radix2's.
struct Factors {
  std::array<double, kPeriodSamples - 1> c;
  std::array<double, kPeriodSamples - 1> s;
};

Factors make_factors() {
  Factors f{};
  constexpr int kWidest = kPeriodSamples / 2;
  for (int k = 1; k <= kWidest; ++k) {
    const std::int32_t steps = 1 - k;
    const auto angle = static_cast<double>(static_cast<long double>(steps) * kPi / kWidest);
    f.c[kWidest - 1 + k - 1] = std::cos(angle);
    f.s[kWidest - 1 + k - 1] = -std::sin(angle);
  }
  // A narrower stage's angle (1 - k) pi / le is the widest stage's
  // (1 - k) m pi / (m le) for the power of two m = 64 / le, and scaling by a
  // power of two rounds the same: the very same double.
  for (int le = 1; le < kWidest; le *= 2) {
    for (int k = 1; k <= le; ++k) {
      const int widest = kWidest - 1 + (k - 1) * (kWidest / le);
      f.c[le - 1 + k - 1] = f.c[widest];
      f.s[le - 1 + k - 1] = f.s[widest];
    }
  }
  return f;
}

// reversed[q] is q (0..63) with its six bits in reverse order.
constexpr std::array<std::uint8_t, kSamplesPerWave> reversed_bits() {
  std::array<std::uint8_t, kSamplesPerWave> reversed{};
  for (unsigned q = 0; q < reversed.size(); ++q) {
    unsigned bits = 0;
    for (unsigned b = 0; b < 6; ++b) bits |= ((q >> b) & 1U) << (5 - b);
    reversed[q] = static_cast<std::uint8_t>(bits);
  }
  return reversed;
}
constexpr std::array<std::uint8_t, kSamplesPerWave> kReversed = reversed_bits();

// The le butterflies of one block: butterfly k makes top + w bottom and
// top - w bottom of points k of the top and bottom runs, w = c[k] + i s[k].
// The runs never overlap.
void butterflies(double* __restrict re_top, double* __restrict im_top, double* __restrict re_bottom,
                 double* __restrict im_bottom, const double* __restrict c,
                 const double* __restrict s, int le) {
  for (int k = 0; k < le; ++k) {
    const double tr = c[k] * re_bottom[k] - s[k] * im_bottom[k];
    const double ti = c[k] * im_bottom[k] + s[k] * re_bottom[k];
    re_bottom[k] = re_top[k] - tr;
    im_bottom[k] = im_top[k] - ti;
    re_top[k] = re_top[k] + tr;
    im_top[k] = im_top[k] + ti;
  }
}

// The same butterflies, real results only.
void real_butterflies(double* __restrict re_top, double* __restrict re_bottom,
                      const double* __restrict im_bottom, const double* __restrict c,
                      const double* __restrict s, int le) {
  for (int k = 0; k < le; ++k) {
    const double tr = c[k] * re_bottom[k] - s[k] * im_bottom[k];
    re_bottom[k] = re_top[k] - tr;
    re_top[k] = re_top[k] + tr;
  }
}

// The two butterflies of one block of the second stage, where every real part
// is zero: tr = c 0 - s im = -(s im), ti = c im + s 0 = c im, and the real
// results are 0 + tr and 0 - tr.
void second_stage_butterflies(double* __restrict re_top, double* __restrict im_top,
                              double* __restrict re_bottom, double* __restrict im_bottom,
                              const double* __restrict c, const double* __restrict s) {
  for (int k = 0; k < 2; ++k) {
    const double tr = -(s[k] * im_bottom[k]);
    const double ti = c[k] * im_bottom[k];
    re_bottom[k] = -tr;
    im_bottom[k] = im_top[k] - ti;
    re_top[k] = tr;
    im_top[k] = im_top[k] + ti;
  }
}

// One middle stage, half-width le: the first block's real results, then the
// other blocks whole.
template <int le>
void stage(double* re, double* im, const Factors& f) {
  const double* c = &f.c[le - 1];
  const double* s = &f.s[le - 1];
  real_butterflies(re, re + le, im + le, c, s, le);
  for (int block = 2 * le; block < kPeriodSamples; block += 2 * le) {
    butterflies(re + block, im + block, re + block + le, im + block + le, c, s, le);
  }
}

}  // namespace

void synthesize_wave(const WavePicture& picture, int j, std::span<double, kSamplesPerWave> wave) {
  static const Factors f = make_factors();
  // Points 0 and 1 of the imaginary parts, and every first block's after
  // that, are never set: nothing reads them.
  double re[kPeriodSamples];
  double im[kPeriodSamples];

  // Bit reversal puts x[m] at point 2q and x[m + 64] at 2q + 1, m =
  // kReversed[q]; the first stage leaves 0 + i A_m in both (q = 1..63). The
  // placing loop is unrolled so that every place is a constant.
  double amplitude[kSamplesPerWave];
  for (int h = 1; h < kSamplesPerWave; ++h) amplitude[h] = harmonic_amplitude(picture, j, h);
#pragma GCC unroll 64
  for (int q = 1; q < kSamplesPerWave; ++q) {
    const int point = 2 * q;
    im[point] = amplitude[kReversed[q]];
    im[point + 1] = amplitude[kReversed[q]];
  }

  // The second stage: its first block's real results (tr = -(s im) again),
  // then the other blocks.
  for (int k = 0; k < 2; ++k) {
    re[k] = -(f.s[1 + k] * im[2 + k]);
    re[2 + k] = -re[k];
  }
  for (int block = 4; block < kPeriodSamples; block += 4) {
    second_stage_butterflies(re + block, im + block, re + block + 2, im + block + 2, &f.c[1],
                             &f.s[1]);
  }

  stage<4>(re, im, f);
  stage<8>(re, im, f);
  stage<16>(re, im, f);
  stage<32>(re, im, f);

  // The last stage, one block of half-width 64: the real tops, divided by
  // 128. Dividing by a power of two is exact, so the reciprocal gives the
  // same values.
  constexpr int kLe = kPeriodSamples / 2;
  for (int k = 0; k < kLe; ++k) {
    const double tr = f.c[kLe - 1 + k] * re[kLe + k] - f.s[kLe - 1 + k] * im[kLe + k];
    wave[k] = (re[k] + tr) * (1.0 / kPeriodSamples);
  }
}

}  // namespace kolvane
