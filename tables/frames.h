// A wavetable as the tables library holds it: frames of equal size, one after
// the other, each one cycle of a wave. Samples are floats with full scale at +-1.
#pragma once

#include <cstddef>
#include <vector>

namespace kolvane::view {

// A table of frames: samples.size() is frame_size * the frame count.
struct Frames {
  int frame_size = 0;
  std::vector<float> samples;
  std::size_t count() const { return frame_size > 0 ? samples.size() / frame_size : 0; }
};

// Where a table's frame size came from, in the order they are looked for:
// the caller's choice, a WAV's `clm `, `srge`, `smpl` or `cue ` chunk, a
// `.wt` file's header; else the search for the size at which every frame is
// one cycle, or the whole file as one cycle. kUnnamed: the caller does not say.
enum class FrameSource { kUnnamed, kOption, kClm, kSrge, kSmpl, kCue, kWtHeader, kCycles, kWhole };

}  // namespace kolvane::view
