// The voice engine's tables: each wave's band-limited copies
// (tables/wave_copies.h), its period and the table's RMS, made from a dump's
// periods or a source's frames for the page's audio worklet, which only
// reads them.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

#include "tables/import.h"
#include "tables/input_limits.h"
#include "tables/wave_copies.h"
#include "web/api/session.h"

using kolvane::web::Session;

extern "C" {

// Room for `samples` samples of a table's frames for kolvane_make_copies, or
// null when the session takes no sound that long.
EMSCRIPTEN_KEEPALIVE float* kolvane_copy_buffer(Session* s, int samples) {
  if (samples < 0 || static_cast<std::size_t>(samples) > kolvane::view::kMaxSamples) return nullptr;
  s->copy_in.resize(static_cast<std::size_t>(samples));
  return s->copy_in.data();
}

// With the copy buffer holding a table of `count` frames of `frame_size`
// samples (the 61 periods of a dump, or a source's frames): each wave's
// cycle (its frames at wave_position blended, as an import blends them; a
// dump's period itself), its band-limited copies (tables/wave_copies.h),
// its period of 128 samples (a dump's own; for another table, the first
// copy at every 32nd sample: harmonics 1..63) and the RMS of the first
// copies over all waves. Only the waves whose cycles differ from the last
// call's are made again. 0 when the buffer does not hold such a table.
EMSCRIPTEN_KEEPALIVE int kolvane_make_copies(Session* s, int count, int frame_size) {
  namespace v = kolvane::view;
  constexpr int kWaves = kolvane::kWaveCount;
  if (count < 1 || frame_size < 1 ||
      s->copy_in.size() != static_cast<std::size_t>(count) * static_cast<std::size_t>(frame_size)) {
    return 0;
  }
  const auto size = static_cast<std::size_t>(frame_size);
  if (s->copied.size() != kWaves * size) s->copied.assign(kWaves * size, std::nanf(""));
  s->copies.resize(std::size_t{kWaves} * v::kCopySamples);
  const std::span<const float> frames(s->copy_in);
  std::vector<float> cycle(size);
  double sum = 0;
  for (int j = 0; j < kWaves; ++j) {
    const v::WavePosition p = v::wave_position(j, static_cast<std::size_t>(count));
    const std::size_t next = std::min(p.frame + 1, static_cast<std::size_t>(count) - 1);
    v::blend_cycles(frames.subspan(p.frame * size, size), frames.subspan(next * size, size),
                    p.weight, cycle);
    const std::span<float> before(s->copied.data() + j * size, size);
    const std::span<float, v::kCopySamples> copies(s->copies.data() + j * v::kCopySamples,
                                                   v::kCopySamples);
    if (!std::equal(cycle.begin(), cycle.end(), before.begin())) {
      std::copy(cycle.begin(), cycle.end(), before.begin());
      v::write_copies(std::span<const float>(cycle), copies);
    }
    float* period = s->copy_periods.data() + static_cast<std::size_t>(j) * kolvane::kPeriodSamples;
    constexpr int kStride = v::copy_samples(0) / kolvane::kPeriodSamples;
    for (int i = 0; i < kolvane::kPeriodSamples; ++i) {
      period[i] = size == kolvane::kPeriodSamples ? cycle[i] : copies[i * kStride];
    }
    for (int i = 0; i < v::copy_samples(0); ++i) sum += static_cast<double>(copies[i]) * copies[i];
  }
  s->copies_rms = std::sqrt(sum / (kWaves * v::copy_samples(0)));
  return 1;
}
EMSCRIPTEN_KEEPALIVE const float* kolvane_copies(Session* s) { return s->copies.data(); }
EMSCRIPTEN_KEEPALIVE const float* kolvane_copy_periods(Session* s) {
  return s->copy_periods.data();
}
EMSCRIPTEN_KEEPALIVE double kolvane_copies_rms(Session* s) { return s->copies_rms; }

// The copies' layout (tables/wave_copies.h): how many a wave has, the
// harmonics, length and place of each, their length in all, and the fade
// between two in octaves.
EMSCRIPTEN_KEEPALIVE int kolvane_copy_levels() { return kolvane::view::kCopyLevels; }
EMSCRIPTEN_KEEPALIVE int kolvane_copy_harmonics(int level) {
  return kolvane::view::copy_harmonics(level);
}
EMSCRIPTEN_KEEPALIVE int kolvane_copy_length(int level) {
  return kolvane::view::copy_samples(level);
}
EMSCRIPTEN_KEEPALIVE int kolvane_copy_offset(int level) {
  return kolvane::view::copy_offset(level);
}
EMSCRIPTEN_KEEPALIVE int kolvane_copy_samples() { return kolvane::view::kCopySamples; }
EMSCRIPTEN_KEEPALIVE double kolvane_copy_fade() { return kolvane::view::kCopyFade; }

}  // extern "C"
