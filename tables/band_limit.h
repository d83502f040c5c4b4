// Band-limited resampling of one cycle of a wave: the cycle is taken apart
// into its harmonics 0..64 and put together again at another length, so a
// wave changes its number of samples without aliasing and without the ripple
// of an interpolating filter. Only harmonics 0..64 are kept because the
// instrument's period has 128 samples, which hold no more.
//
// Conventions. One cycle of N samples x[0..N-1] is the periodic function
//
//   x(t) = c[0] + sum over h = 1..64 of ( c[h] cos(2 pi h t) + s[h] sin(2 pi h t) ),
//
// t in cycles, sampled at t = n / N. Analysis (a direct transform, exact in
// double precision for any N, powers of two or not):
//
//   c[0] = (1/N) sum x[n]
//   c[h] = (2/N) sum x[n] cos(2 pi h n / N),  s[h] = (2/N) sum x[n] sin(2 pi h n / N)   (h < N/2)
//   c[h] = (1/N) sum x[n] (-1)^n,             s[h] = 0                                (h = N/2)
//   c[h] = s[h] = 0                                                                  (h > N/2)
//
// At h = N/2 (the Nyquist frequency of an even N) the samples only show the
// cosine, and it is read as a cosine of that amplitude, half on each side of
// the spectrum, as a real inverse transform would. Synthesis at M samples is
// the sum above at t = m / M, with every harmonic above M/2 left out and, at
// h = M/2, the cosine alone (the sine is zero at every sample). So analysing
// a synthesized cycle gives back the harmonics it was made of, whenever M is
// more than twice the highest harmonic, or, at 128 samples, with s[64] = 0.
#pragma once

#include <array>
#include <span>

namespace kolvane::view {

inline constexpr int kHighestHarmonic = 64;

// The cosine and sine amplitudes of harmonics 0..64 (s[0] is always 0).
struct Harmonics {
  std::array<double, kHighestHarmonic + 1> c{};
  std::array<double, kHighestHarmonic + 1> s{};
};

// The harmonics of one cycle of cycle.size() samples (at least 1), as above.
Harmonics analyze_cycle(std::span<const float> cycle);

// The cycle made of `harmonics` at out.size() samples (at least 1), as above.
void synthesize_cycle(const Harmonics& harmonics, std::span<double> out);

// (1 - weight) * a + weight * b, harmonic by harmonic: the harmonics of the
// same blend of the two cycles' samples.
Harmonics blend(const Harmonics& a, const Harmonics& b, double weight);

}  // namespace kolvane::view
