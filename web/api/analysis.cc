// Analysis: the harmonics of one wave's period, by kolview's own analysis,
// for the page's spectrum.
#include <emscripten/emscripten.h>

#include <cmath>
#include <cstddef>

#include "tables/sound.h"
#include "web/api/session.h"

using kolvane::web::Session;

extern "C" {

// Where the caller puts one period of 128 samples for kolvane_spectrum().
EMSCRIPTEN_KEEPALIVE float* kolvane_period_buffer(Session* s) { return s->period.data(); }

// The highest harmonic a period holds (64), and the magnitudes of harmonics
// 1..64 of the period in the period buffer.
EMSCRIPTEN_KEEPALIVE int kolvane_highest_harmonic() { return kolvane::view::kHighestHarmonic; }
EMSCRIPTEN_KEEPALIVE const float* kolvane_spectrum(Session* s) {
  const kolvane::view::Harmonics h = kolvane::view::analyze_cycle(s->period);
  for (std::size_t k = 0; k < s->spectrum.size(); ++k)
    s->spectrum[k] = static_cast<float>(std::hypot(h.c[k + 1], h.s[k + 1]));
  return s->spectrum.data();
}

}  // extern "C"
