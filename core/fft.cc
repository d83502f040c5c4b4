// The radix-2 transform, its bit-reversal permutation and its twiddle factors,
// all prepared once per process.
#include "core/fft.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace kolvane {

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;

// The factors of every stage le = 1, 2, 4 .. kFftMaxSize / 2, butterfly
// k = 1 .. le at index le - 1 + k - 1, so that one stage's are contiguous.
// They depend on le and k only, so one table serves every length.
struct Twiddles {
  double cos[kFftMaxSize - 1];
  double sin[kFftMaxSize - 1];
};

Twiddles make_twiddles() {
  // Only the widest stage's angles need a sine and cosine of their own:
  // (1 - k) pi / le equals (1 - k) m pi / (m le) for the power of two
  // m = widest / le exactly, in extended precision as in any other.
  constexpr int kWidest = kFftMaxSize / 2;
  double cos_widest[kWidest];
  double sin_widest[kWidest];
  for (int k = 1; k <= kWidest; ++k) {
    const std::int32_t steps = 1 - k;
    const auto angle = static_cast<double>(static_cast<long double>(steps) * kPi / kWidest);
    // The double functions round correctly here: they give exactly the
    // extended results rounded to double, at a fraction of the cost.
    cos_widest[k - 1] = std::cos(angle);
    sin_widest[k - 1] = std::sin(angle);
  }
  Twiddles t{};
  for (int le = 1; le <= kWidest; le *= 2) {
    for (int k = 1; k <= le; ++k) {
      const auto widest_k =
          static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(kWidest / le);
      t.cos[le - 1 + k - 1] = cos_widest[widest_k];
      t.sin[le - 1 + k - 1] = sin_widest[widest_k];
    }
  }
  return t;
}

const Twiddles& twiddles() {
  static const Twiddles table = make_twiddles();
  return table;
}

// The exchanges of the bit-reversal permutation of every length up to
// kFftMaxSize, found with the counter update j = (j mod k) + k. Length n's
// pairs are the first count[log2 n] entries of its own row.
struct Exchanges {
  static constexpr int kLengths = 8;  // 1, 2, 4 .. 128
  std::uint8_t first[kLengths][kFftMaxSize / 2];
  std::uint8_t second[kLengths][kFftMaxSize / 2];
  int count[kLengths];
};

Exchanges make_exchanges() {
  Exchanges e{};
  for (int bits = 0, n = 1; n <= kFftMaxSize; ++bits, n *= 2) {
    const auto last = static_cast<unsigned>(n - 1);
    unsigned j = 0;
    for (unsigned i = 1; i <= last; ++i) {
      unsigned k = static_cast<unsigned>(n) >> 1;
      while (j + k > last) k >>= 1;
      j = j % k + k;
      if (j > i) {
        e.first[bits][e.count[bits]] = static_cast<std::uint8_t>(i);
        e.second[bits][e.count[bits]] = static_cast<std::uint8_t>(j);
        ++e.count[bits];
      }
    }
  }
  return e;
}

const Exchanges& exchanges() {
  static const Exchanges table = make_exchanges();
  return table;
}

void bit_reverse(double* re, double* im, int n) {
  const Exchanges& e = exchanges();
  int bits = 0;
  while ((1 << bits) < n) ++bits;
  for (int p = 0; p < e.count[bits]; ++p) {
    std::swap(re[e.first[bits][p]], re[e.second[bits][p]]);
    std::swap(im[e.first[bits][p]], im[e.second[bits][p]]);
  }
}

// One butterfly: top and bottom become top + w bottom and top - w bottom,
// with w = c + i s and every product rounded on its own.
inline void butterfly(double& re_top, double& im_top, double& re_bottom, double& im_bottom,
                      double c, double s) {
  const double tr = c * re_bottom - s * im_bottom;
  const double ti = c * im_bottom + s * re_bottom;
  re_bottom = re_top - tr;
  im_bottom = im_top - ti;
  re_top = re_top + tr;
  im_top = im_top + ti;
}

// The le butterflies (le even) of one block of a stage, two at a time: the
// runs top[0..le) and bottom[0..le) never overlap, so each pair of
// neighbouring butterflies can be done by one vector instruction per step.
void block_butterflies(double* __restrict re_top, double* __restrict im_top,
                       double* __restrict re_bottom, double* __restrict im_bottom,
                       const double* __restrict cos, const double* __restrict sin, double sign,
                       int le) {
  for (int k = 0; k < le; k += 2) {
    butterfly(re_top[k], im_top[k], re_bottom[k], im_bottom[k], cos[k], sign * sin[k]);
    butterfly(re_top[k + 1], im_top[k + 1], re_bottom[k + 1], im_bottom[k + 1], cos[k + 1],
              sign * sin[k + 1]);
  }
}

}  // namespace

void fft_radix2(double* re, double* im, int n, bool forward) {
  bit_reverse(re, im, n);
  const Twiddles& w = twiddles();
  const double sign = forward ? 1.0 : -1.0;
  int le = 1;
  if (n >= 4) {
    // The first two stages together, one group of four elements at a time:
    // the same four butterflies as stage by stage, kept in registers between.
    // Factors: [0] le = 1, k = 1; [1] le = 2, k = 1; [2] le = 2, k = 2.
    const double c[3] = {w.cos[0], w.cos[1], w.cos[2]};
    const double s[3] = {sign * w.sin[0], sign * w.sin[1], sign * w.sin[2]};
    for (int q = 0; q < n; q += 4) {
      double r[4] = {re[q], re[q + 1], re[q + 2], re[q + 3]};
      double i[4] = {im[q], im[q + 1], im[q + 2], im[q + 3]};
      butterfly(r[0], i[0], r[1], i[1], c[0], s[0]);
      butterfly(r[2], i[2], r[3], i[3], c[0], s[0]);
      butterfly(r[0], i[0], r[2], i[2], c[1], s[1]);
      butterfly(r[1], i[1], r[3], i[3], c[2], s[2]);
      for (int k = 0; k < 4; ++k) {
        re[q + k] = r[k];
        im[q + k] = i[k];
      }
    }
    le = 4;
  } else if (n == 2) {
    butterfly(re[0], im[0], re[1], im[1], w.cos[0], sign * w.sin[0]);
    le = 2;
  }
  // The butterflies of a stage touch disjoint pairs, so taking each block's
  // k = 1 .. le together (rather than each k's blocks) computes the same values.
  for (; le < n; le *= 2) {
    for (int block = 0; block < n; block += 2 * le) {
      block_butterflies(re + block, im + block, re + block + le, im + block + le, w.cos + le - 1,
                        w.sin + le - 1, sign, le);
    }
  }
  if (!forward) {
    // Dividing by a power of two is exact, so the reciprocal gives the same values.
    const double scale = 1.0 / n;
    for (int i = 0; i < n; ++i) {
      re[i] *= scale;
      im[i] *= scale;
    }
  }
}

}  // namespace kolvane
