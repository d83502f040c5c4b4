// The rule of imports. The instrument plays every wave as a sum of sines: the
// second half of a period mirrors the first through its centre point. A
// harmonic that a source holds in another phase, c cos + s sin, is played with
// its whole magnitude sqrt(c^2 + s^2) in sine phase, with the sign of its sine
// part (positive where the sine part is zero). Both the shaping tools and the
// wavetable import play harmonics by these two functions.
#pragma once

#include <cmath>

namespace kolvane {

// `magnitude` with the sign of the sine part s: negative when s < -zero_sine,
// positive otherwise. A sine part within zero_sine of 0 counts as 0, so a
// caller whose sine parts carry rounding (a table in cosine phase read from
// float samples) passes the size below which they are noise; 0 takes s's sign
// as it is.
inline double with_sine_sign(double magnitude, double s, double zero_sine = 0) {
  return s < -zero_sine ? -magnitude : magnitude;
}

// The sine amplitude that plays harmonic c cos + s sin: sqrt(c^2 + s^2) with
// the sign of s, as with_sine_sign gives it. A harmonic already in sine phase
// (c = 0) keeps s as it is.
inline double sine_phase_amplitude(double c, double s, double zero_sine = 0) {
  return with_sine_sign(std::sqrt(c * c + s * s), s, zero_sine);
}

}  // namespace kolvane
