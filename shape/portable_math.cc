// Range reduction to a small interval, then a series in Horner's form.
#include "shape/portable_math.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "core/portable_trig.h"

namespace kolvane::shape {

namespace {

// 1 / k for k = 1..27, made by the compiler: a multiplication costs a
// fraction of a division.
constexpr std::array<double, 28> make_reciprocals() {
  std::array<double, 28> t{};
  for (int k = 1; k < 28; ++k) t[k] = 1.0 / k;
  return t;
}
constexpr auto kReciprocals = make_reciprocals();

std::array<double, kPeriodSamples> make_sin_table() {
  std::array<double, kPeriodSamples> table{};
  // The first eighth by the series (angles up to pi/4 need no reduction),
  // the rest by the circle's symmetries, so that table[16] = table[48] is
  // the cosine's rounding of sqrt(1/2).
  for (int k = 0; k <= 16; ++k) {
    const double angle = std::numbers::pi * k / 64;
    table[k] = portable_sin(angle);
    table[32 - k] = portable_cos(angle);
  }
  for (int k = 33; k <= 64; ++k) table[k] = table[64 - k];
  for (int k = 65; k < kPeriodSamples; ++k) table[k] = -table[k - 64];
  return table;
}

}  // namespace

double portable_exp(double x) {
  if (std::isnan(x)) return x;
  if (x > 709.8) return std::numeric_limits<double>::infinity();
  if (x < -745.2) return 0;
  // x = k ln 2 + r with |r| <= ln 2 / 2, then e^x = 2^k e^r.
  constexpr double kLn2High = 0.6931471803691238;  // 32 bits
  constexpr double kLn2Low = 1.9082149292705877e-10;
  const double k = nearest_whole(x / std::numbers::ln2);
  const double r = (x - k * kLn2High) - k * kLn2Low;
  double sum = 1;
  for (int n = 14; n >= 1; --n) sum = 1 + sum * r * kReciprocals[n];  // r^15/15! < 1e-19
  return std::ldexp(sum, static_cast<int>(k));
}

double portable_log(double x) {
  if (std::isnan(x) || x < 0) return std::nan("");
  if (x == 0) return -std::numeric_limits<double>::infinity();
  if (std::isinf(x)) return x;
  // x = m 2^e with m in [sqrt(1/2), sqrt(2)); log m = 2 atanh((m - 1) / (m + 1)).
  int e = 0;
  double m = std::frexp(x, &e);
  if (m < std::numbers::sqrt2 / 2) {
    m *= 2;
    --e;
  }
  const double z = (m - 1) / (m + 1);  // |z| < 0.172: z^2 < 0.0295
  const double z2 = z * z;
  double sum = 0;
  for (int n = 27; n >= 1; n -= 2) sum = kReciprocals[n] + z2 * sum;
  return 2 * z * sum + e * std::numbers::ln2;
}

double portable_pow(double a, double b) {
  if (b == std::floor(b) && std::abs(b) <= 64) {
    double result = 1;
    double base = a;
    for (auto n = static_cast<unsigned>(std::abs(b)); n != 0; n >>= 1) {
      if ((n & 1) != 0) result *= base;
      base *= base;
    }
    return b < 0 ? 1 / result : result;
  }
  if (a < 0) return std::nan("");
  if (a == 0) return b > 0 ? 0 : std::numeric_limits<double>::infinity();
  return portable_exp(b * portable_log(a));
}

double portable_tanh(double x) {
  if (std::isnan(x)) return x;
  if (x > 20) return 1;
  if (x < -20) return -1;
  // tanh x = m / (m + 2) with m = e^2x - 1, which near zero comes from its
  // own series (1 + 2x would lose its digits).
  const double y = 2 * x;
  double m = 0;
  if (std::abs(y) < 0.5) {
    double sum = 1;
    for (int n = 18; n >= 2; --n) sum = 1 + sum * y * kReciprocals[n];
    m = y * sum;
  } else {
    m = portable_exp(y) - 1;
  }
  return m / (m + 2);
}

const std::array<double, kPeriodSamples>& sin_table() {
  static const std::array<double, kPeriodSamples> table = make_sin_table();
  return table;
}

}  // namespace kolvane::shape
