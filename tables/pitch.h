// The period of a sound at a moment, found in the time domain: the lag at
// which the sound is most like itself, by the cumulative mean normalised
// difference of two stretches of it, taken as if they were as loud as each
// other so that a sound that swells or fades still repeats (a search over
// every lag of the pitch range, at most 48 000 samples a second), then the same difference at the
// sound's own rate over two periods near that lag, whose minimum is placed
// between samples by a parabola. A steady pitch's period of 200.45 samples
// is found as 200.45.
//
// Lengths and moments are in samples of the sound, with a fraction.
#pragma once

#include <span>

namespace kolvane::view {

// The pitches found and taken, in Hz.
inline constexpr double kLowestPitch = 20;
inline constexpr double kHighestPitch = 5000;

struct PeriodFound {
  bool steady = false;  // the sound repeats at some lag in the range
  double period = 0;    // that lag, when steady
  // The normalised difference at that lag: 0 for a sound that repeats
  // exactly, about 1 for noise.
  double aperiodicity = 1;
};

// The period of `sound` (at `rate` samples a second) at sample `at`, between
// rate / kHighestPitch and rate / kLowestPitch samples: the shortest lag
// whose normalised difference dips under 0.15 (the deepest dip when none
// does), steady when its difference is under 0.3. Uses the sound on either
// side of `at`, as much as the search needs (shifted inward near its ends);
// a sound too short for two periods of any pitch is not steady.
PeriodFound find_period(std::span<const float> sound, double rate, double at);

// The period of `sound` at `at` within `reach` samples of `guess` (a period
// found by find_period, or one before it), by the difference over the two
// periods around `at`, at the sound's own rate: the guess itself where the
// sound does not hold two periods.
double refine_period(std::span<const float> sound, double at, double guess, double reach);

}  // namespace kolvane::view
