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

}  // namespace kolvane::view
