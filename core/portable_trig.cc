// Range reduction to [-pi/4, pi/4], then the Taylor series in Horner's form.
#include "core/portable_trig.h"

#include <array>
#include <cmath>
#include <numbers>

namespace kolvane {

namespace {

// The series' coefficients as reciprocals, made by the compiler: a
// multiplication costs a fraction of a division.
template <typename F>
constexpr std::array<double, 9> table_of(F f) {
  std::array<double, 9> t{};
  for (int k = 0; k < 9; ++k) t[k] = f(k);
  return t;
}
constexpr auto kCosTerms =
    table_of([](int k) { return k == 0 ? 0.0 : 1.0 / ((2.0 * k - 1) * (2.0 * k)); });
constexpr auto kSinTerms =
    table_of([](int k) { return k == 0 ? 0.0 : 1.0 / ((2.0 * k) * (2.0 * k + 1)); });

// cos and sin of r in [-pi/4, pi/4] by their Taylor series to r^16 and r^17
// (the next terms are below 3e-18), in Horner's form, each alone or both:
// within an ulp or so.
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

// The quadrant and the angle in it, in (pi/2) / n, then the angle measured
// from the nearer end of the quadrant, so the series sees at most pi/4.
CosSin unit_circle(std::size_t k, std::size_t n) {
  const std::size_t quadrant = 4 * k / n;
  const std::size_t r = 4 * k - quadrant * n;
  const bool upper = 2 * r > n;
  const double part = static_cast<double>(upper ? n - r : r) / static_cast<double>(n);
  const CosSin v = near_zero(std::numbers::pi / 2 * part);
  const CosSin q = upper ? CosSin{v.sin, v.cos} : v;  // the angle in [0, pi/2)
  switch (quadrant) {
    case 0: return q;
    case 1: return {-q.sin, q.cos};
    case 2: return {-q.cos, -q.sin};
    default: return {q.sin, -q.cos};
  }
}

}  // namespace kolvane
