// Range reduction to a small interval, then a Taylor series in Horner's form.
#include "shape/portable_math.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace kolvane::shape {

namespace {

struct CosSin {
  double cos;
  double sin;
};

// The series' coefficients as reciprocals, made by the compiler: a
// multiplication costs a fraction of a division.
template <int N, typename F>
constexpr std::array<double, N> table_of(F f) {
  std::array<double, N> t{};
  for (int k = 0; k < N; ++k) t[k] = f(k);
  return t;
}
constexpr auto kCosTerms =
    table_of<9>([](int k) { return k == 0 ? 0.0 : 1.0 / ((2.0 * k - 1) * (2.0 * k)); });
constexpr auto kSinTerms =
    table_of<9>([](int k) { return k == 0 ? 0.0 : 1.0 / ((2.0 * k) * (2.0 * k + 1)); });
constexpr auto kReciprocals = table_of<28>([](int k) { return k == 0 ? 0.0 : 1.0 / k; });

// cos and sin of r in [-pi/4, pi/4] by their Taylor series to r^16 and r^17
// (the next terms are below 3e-18), each alone or both.
double near_zero_cos(double r) {
  const double r2 = r * r;
  double c = 1;
  for (int k = 8; k >= 1; --k) c = 1 - c * r2 * kCosTerms[k];
  return c;
}
double near_zero_sin(double r) {
  const double r2 = r * r;
  double s = 1;
  for (int k = 8; k >= 1; --k) s = 1 - s * r2 * kSinTerms[k];
  return s * r;
}
CosSin near_zero(double r) { return {near_zero_cos(r), near_zero_sin(r)}; }

// x rounded to the nearest whole number (ties to even) for |x| < 2^51, by
// adding and taking away 2^52: two additions where std::nearbyint is a call.
double nearest_whole(double x) {
  constexpr double kRounder = 4503599627370496.0;  // 2^52
  return x < 0 ? -((-x + kRounder) - kRounder) : (x + kRounder) - kRounder;
}

// x less the nearest multiple k of pi/2 (subtracted in two parts, so the
// remainder keeps its precision), and k's quadrant 0..3; false when |x| >
// 1e15, where no angle is left.
bool reduce(double x, double& r, int& quadrant) {
  constexpr double kHalfPiHigh = 1.5707963267341256;  // 33 bits: k * kHalfPiHigh is exact
  constexpr double kHalfPiLow = 6.077100506506192e-11;
  if (!(std::abs(x) <= 1e15)) return false;
  const double k = nearest_whole(x / (std::numbers::pi / 2));
  r = (x - k * kHalfPiHigh) - k * kHalfPiLow;
  quadrant = static_cast<int>(static_cast<long long>(k) & 3);
  return true;
}

std::array<double, kPeriodSamples> make_sin_table() {
  std::array<double, kPeriodSamples> table{};
  // The first eighth by the series, the rest by the circle's symmetries.
  for (int k = 0; k <= 16; ++k) {
    const CosSin v = near_zero(std::numbers::pi * k / 64);
    table[k] = v.sin;
    table[32 - k] = v.cos;
  }
  for (int k = 33; k <= 64; ++k) table[k] = table[64 - k];
  for (int k = 65; k < kPeriodSamples; ++k) table[k] = -table[k - 64];
  return table;
}

}  // namespace

// sin x = sin r, cos r, -sin r, -cos r in quadrants 0..3; cos x the next quadrant's.
double portable_sin(double x) {
  double r = 0;
  int quadrant = 0;
  if (!reduce(x, r, quadrant)) return std::nan("");
  const double v = (quadrant & 1) == 0 ? near_zero_sin(r) : near_zero_cos(r);
  return quadrant < 2 ? v : -v;
}
double portable_cos(double x) {
  double r = 0;
  int quadrant = 0;
  if (!reduce(x, r, quadrant)) return std::nan("");
  const double v = (quadrant & 1) == 0 ? near_zero_cos(r) : near_zero_sin(r);
  return quadrant == 0 || quadrant == 3 ? v : -v;
}
double portable_tan(double x) {
  double r = 0;
  int quadrant = 0;
  if (!reduce(x, r, quadrant)) return std::nan("");
  const CosSin v = near_zero(r);
  return (quadrant & 1) == 0 ? v.sin / v.cos : -v.cos / v.sin;
}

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
