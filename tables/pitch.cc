// The period search: a coarse pass over every lag at no more than 48 000
// samples a second, then a fine pass over a few lags at the sound's rate.
#include "tables/pitch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace kolvane::view {

namespace {

// The coarse pass reads the sound averaged over `step` samples, so that it
// runs at no more than this rate and its lags fit the arrays below.
constexpr int kCoarseRate = 48000;
constexpr int kLongestLag = kCoarseRate / static_cast<int>(kLowestPitch);
// How many coarse samples each difference compares: about 21 ms at 48 kHz,
// short enough to follow a gliding pitch, long enough to hold periods of
// the highest pitches many times over.
constexpr int kWindow = 1024;
constexpr double kDip = 0.15;
constexpr double kSteady = 0.3;

// The sum of a[j] b[j] over j < count, in four independent sums so that the
// additions overlap.
double cross(const float* a, const float* b, int count) {
  std::array<float, 4> sums{};
  int j = 0;
  for (; j + 4 <= count; j += 4) {
    for (int k = 0; k < 4; ++k) sums[k] += a[j + k] * b[j + k];
  }
  double sum = static_cast<double>(sums[0]) + sums[1] + sums[2] + sums[3];
  for (; j < count; ++j) sum += static_cast<double>(a[j]) * b[j];
  return sum;
}

// The difference of two stretches of energies `ea` and `eb` whose sum of
// products is `ab`, as if they were as loud: (ea + eb) (1 - their
// correlation). It is (a - b)^2 summed for stretches of one energy, and
// stays 0 for one that grows or fades from period to period.
double difference(double ea, double eb, double ab) {
  const double both = ea * eb;
  return both > 0 ? (ea + eb) * (1 - ab / std::sqrt(both)) : ea + eb;
}

// Where the minimum of the parabola through (-1, a), (0, b), (1, c) lies,
// -0.5..0.5 when b is the smallest.
double parabola_minimum(double a, double b, double c) {
  const double curve = a - 2 * b + c;
  return curve > 0 ? std::clamp((a - c) / (2 * curve), -0.5, 0.5) : 0.0;
}

}  // namespace

PeriodFound find_period(std::span<const float> sound, double rate, double at) {
  PeriodFound found;
  const int step = std::max(1, static_cast<int>(std::ceil(rate / kCoarseRate)));
  const double coarse_rate = rate / step;
  const auto count = static_cast<long long>(sound.size() / static_cast<std::size_t>(step));
  const int shortest = std::max(2, static_cast<int>(std::floor(coarse_rate / kHighestPitch)));
  const int window = static_cast<int>(std::min<long long>(kWindow, count / 3));
  const int longest = static_cast<int>(std::min<long long>(
      {kLongestLag, static_cast<long long>(std::ceil(coarse_rate / kLowestPitch)),
       count - window - 1}));
  if (longest < shortest + 2) return found;

  // The coarse samples around `at`, as many as the longest lag needs.
  std::array<float, kLongestLag + kWindow + 1> near{};
  const int length = window + longest + 1;
  const long long centre = std::llround(at / step);
  const long long first = std::clamp<long long>(centre - length / 2, 0, count - length);
  for (int k = 0; k < length; ++k) {
    const float* from = &sound[static_cast<std::size_t>((first + k) * step)];
    float sum = 0;
    for (int i = 0; i < step; ++i) sum += from[i];
    near[static_cast<std::size_t>(k)] = sum / static_cast<float>(step);
  }

  // The energies of the stretches, from sums of squares up to each sample.
  std::array<double, kLongestLag + kWindow + 2> squares{};
  for (int k = 0; k < length; ++k) {
    const double v = near[static_cast<std::size_t>(k)];
    squares[static_cast<std::size_t>(k) + 1] = squares[static_cast<std::size_t>(k)] + v * v;
  }
  const auto energy = [&](int from) {
    return squares[static_cast<std::size_t>(from) + static_cast<std::size_t>(window)] -
           squares[static_cast<std::size_t>(from)];
  };

  // d'(lag): each difference over the mean of those of the shorter lags,
  // the two stretches it compares centred on the same moment.
  std::array<double, kLongestLag + 1> normalised{};
  double total = 0;
  for (int lag = 1; lag <= longest; ++lag) {
    const int start = (longest - lag) / 2;
    const float* a = &near[static_cast<std::size_t>(start)];
    const double d = difference(energy(start), energy(start + lag), cross(a, a + lag, window));
    total += d;
    normalised[static_cast<std::size_t>(lag)] = total > 0 ? d * lag / total : 1.0;
  }
  int best = shortest;
  for (int lag = shortest; lag <= longest; ++lag) {
    if (normalised[static_cast<std::size_t>(lag)] < normalised[static_cast<std::size_t>(best)])
      best = lag;
  }
  for (int lag = shortest; lag <= longest; ++lag) {
    if (normalised[static_cast<std::size_t>(lag)] < kDip) {
      while (lag < longest && normalised[static_cast<std::size_t>(lag) + 1] <
                                  normalised[static_cast<std::size_t>(lag)]) {
        ++lag;
      }
      best = lag;
      break;
    }
  }
  const auto d = [&](int lag) { return normalised[static_cast<std::size_t>(lag)]; };
  found.aperiodicity = d(best);
  found.steady = found.aperiodicity < kSteady;
  const double fraction =
      best > shortest && best < longest ? parabola_minimum(d(best - 1), d(best), d(best + 1)) : 0;
  found.period = (best + fraction) * step;
  return found;
}

double refine_period(std::span<const float> sound, double at, double guess, double reach) {
  const auto count = static_cast<long long>(sound.size());
  const int window = std::max(8, static_cast<int>(std::lround(2 * guess)));
  const int shortest = std::max(1, static_cast<int>(std::floor(guess - reach)));
  const int longest = static_cast<int>(std::ceil(guess + reach)) + 1;
  if (window + longest + 1 > count) return guess;
  // One start for every lag, so that the differences differ only by the lag.
  const long long start = std::clamp<long long>(std::llround(at - window / 2.0 - guess / 2), 0,
                                                count - window - longest - 1);
  const float* a = &sound[static_cast<std::size_t>(start)];
  const double ea = cross(a, a, window);
  const auto d = [&](int lag) {
    return difference(ea, cross(a + lag, a + lag, window), cross(a, a + lag, window));
  };
  int best = shortest;
  double best_d = d(shortest);
  for (int lag = shortest + 1; lag < longest; ++lag) {
    const double here = d(lag);
    if (here < best_d) {
      best = lag;
      best_d = here;
    }
  }
  if (best == shortest || best == longest - 1) return best;
  return best + parabola_minimum(d(best - 1), best_d, d(best + 1));
}

}  // namespace kolvane::view
