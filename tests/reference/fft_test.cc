/*
 * Holds the fast transform against a direct summation, against answers worked out by hand, and
 * against its own inverse. Signals pass by value through fft, so a test can transform one and
 * still compare with the untouched input. Only the first test runs both precisions; the others use
 * the default, fft_radix2.
 */
#include "tests/reference/fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace kolvane {
namespace {

// Both parts must have the same length: the transforms take n from re alone.
struct Signal {
  std::vector<double> re, im;
};

// The plain discrete transform with the same conventions as fft_radix2.
Signal dft(const Signal& x, bool forward) {
  const auto n = static_cast<int>(x.re.size());
  Signal out{std::vector<double>(n), std::vector<double>(n)};
  const double sign = forward ? -1.0 : 1.0;
  for (int k = 0; k < n; ++k) {
    long double sr = 0, si = 0;
    for (int m = 0; m < n; ++m) {
      // Whole turns are dropped while the product is still an integer, keeping the angle small and
      // exact: for n = 8, m = k = 7, 49 becomes 1.
      const long double a = sign * 2.0L * M_PIl * ((static_cast<long>(m) * k) % n) / n;
      sr += x.re[m] * std::cos(a) - x.im[m] * std::sin(a);
      si += x.re[m] * std::sin(a) + x.im[m] * std::cos(a);
    }
    out.re[k] = static_cast<double>(forward ? sr : sr / n);
    out.im[k] = static_cast<double>(forward ? si : si / n);
  }
  return out;
}

using Transform = void (*)(double* re, double* im, int n, bool forward);

Signal fft(Signal x, bool forward, Transform transform = fft_radix2) {
  transform(x.re.data(), x.im.data(), static_cast<int>(x.re.size()), forward);
  return x;
}

Signal random_signal(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> value(-300.0, 300.0);
  Signal x{std::vector<double>(n), std::vector<double>(n)};
  for (int m = 0; m < n; ++m) {
    x.re[m] = value(rng);
    x.im[m] = value(rng);
  }
  return x;
}

void expect_near(const Signal& got, const Signal& want, double tolerance) {
  // A fatal failure leaves only this helper, before unequal lengths could be indexed; the calling
  // test goes on.
  ASSERT_EQ(got.re.size(), want.re.size());
  for (std::size_t k = 0; k < got.re.size(); ++k) {
    EXPECT_NEAR(got.re[k], want.re[k], tolerance) << "re[" << k << "]";
    EXPECT_NEAR(got.im[k], want.im[k], tolerance) << "im[" << k << "]";
  }
}

Signal unit_at(int n, int m) {
  Signal x{std::vector<double>(n), std::vector<double>(n)};
  x.re[m] = 1.0;
  return x;
}

TEST(FftTest, BothPrecisionsMatchThePlainTransformInBothDirections) {
  for (Transform transform : {fft_radix2, fft_radix2_extended}) {
    for (int n = 1; n <= kFftMaxSize; n *= 2) {
      for (bool forward : {true, false}) {
        SCOPED_TRACE(testing::Message() << "extended=" << (transform == fft_radix2_extended)
                                        << " n=" << n << " forward=" << forward);
        // The seed differs for each length and direction (16 and 17 for n = 8), but both
        // precisions get the same signal. The tolerance grows with n times the input bound of 300,
        // about 3.8e-5 at n = 128.
        const Signal x = random_signal(n, static_cast<unsigned>(n * 2 + forward));
        expect_near(fft(x, forward, transform), dft(x, forward), 1e-9 * n * 300);
      }
    }
  }
}

TEST(FftTest, KnownAnswers) {
  // n = 1: nothing moves, and the inverse divides by 1.
  Signal one{{2.5}, {-1.0}};
  expect_near(fft(one, false), one, 0);
  expect_near(fft(one, true), one, 0);

  // n = 2: one butterfly with c = 1, s = 0.
  expect_near(fft(Signal{{3, 5}, {1, -1}}, true), Signal{{8, -2}, {0, 2}}, 0);

  // An impulse at 0 is flat: 1 forward, 1/n inverse.
  const int n = 16;
  // Zero tolerance holds because the butterflies only add zeros to the impulse, and 1/16 is exact
  // in binary.
  expect_near(fft(unit_at(n, 0), true), Signal{std::vector<double>(n, 1.0), std::vector<double>(n)},
              0);
  expect_near(fft(unit_at(n, 0), false),
              Signal{std::vector<double>(n, 1.0 / n), std::vector<double>(n)}, 0);

  // x[1] = 1, n = 8: X[k] = e^(-2 pi i k / 8).
  Signal rotating{std::vector<double>(8), std::vector<double>(8)};
  for (int k = 0; k < 8; ++k) {
    rotating.re[k] = std::cos(-2 * M_PI * k / 8);
    rotating.im[k] = std::sin(-2 * M_PI * k / 8);
  }
  // Not exact: the cosine of a rounded quarter turn is not quite 0.
  expect_near(fft(unit_at(8, 1), true), rotating, 1e-15);
}

TEST(FftTest, InverseUndoesForward) {
  for (int n : {4, 32, 128}) {
    const Signal x = random_signal(n, 7u + static_cast<unsigned>(n));
    // A lost division by n would return x n times too large. An error that cancels between the
    // directions, such as swapped signs, passes here and is left to the comparison with dft.
    expect_near(fft(fft(x, true), false), x, 1e-12);
  }
}

}  // namespace
}  // namespace kolvane
