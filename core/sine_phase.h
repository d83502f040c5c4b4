// The instrument plays every wave as a sum of sines: the second half of a
// period mirrors the first through its centre point. A harmonic that a
// source holds in another phase, c cos + s sin, is played by the rule of
// imports: its whole magnitude in sine phase, with the sign of its sine part.
#pragma once

#include <cmath>

namespace kolvane {

// The sine amplitude that plays harmonic c cos + s sin: sqrt(c^2 + s^2),
// negative when s is (positive where the sine part is zero). A harmonic
// already in sine phase (c = 0) keeps s as it is.
inline double sine_phase_amplitude(double c, double s) {
  const double magnitude = std::sqrt(c * c + s * s);
  return s < 0 ? -magnitude : magnitude;
}

}  // namespace kolvane
