#include "core/sine_phase.h"

#include <gtest/gtest.h>

namespace kolvane {
namespace {

// The rule's cases, each worked out from c cos + s sin: a 3-4-5 harmonic keeps
// magnitude 5 whatever its phase, with the sign of s; a cosine plays as a
// positive sine; a sine part within the tolerance counts as 0.
TEST(SinePhaseTest, KeepsTheMagnitudeWithTheSignOfTheSinePart) {
  struct Case {
    double c, s, zero_sine, amplitude;
  };
  const Case cases[] = {
      {0, 0.25, 0, 0.25},
      {0, -0.25, 0, -0.25},
      {3, 4, 0, 5},
      {-3, 4, 0, 5},
      {3, -4, 0, -5},
      {-3, -4, 0, -5},
      {1, 0, 0, 1},
      {-1, 0, 0, 1},
      {1, -0.0, 0, 1},
      {1, -1e-9, 0, -1},
      {1, -1e-9, 1.0 / 4096, 1},
      {1, -1.0 / 4096, 1.0 / 4096, 1},
      {1, -0.001, 1.0 / 4096, -1.0000005},
  };
  for (const Case& e : cases) {
    EXPECT_NEAR(sine_phase_amplitude(e.c, e.s, e.zero_sine), e.amplitude, 1e-7)
        << "c " << e.c << " s " << e.s << " zero " << e.zero_sine;
  }
  EXPECT_EQ(with_sine_sign(2, -0.5), -2);
  EXPECT_EQ(with_sine_sign(2, -0.5, 0.5), 2);
}

}  // namespace
}  // namespace kolvane
