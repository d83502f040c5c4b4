// How the samples of a sound file divide into frames, from what the file
// declares or, where it declares nothing, from the samples themselves.
//
// The frame size is, in this order: the caller's choice; what a WAV's `clm `,
// `srge`, `smpl` or `cue ` chunk declares (wav_file.h); else the smallest
// power of two from kSmallestCycle to kLargestCycle that divides the samples
// and at which every frame is one cycle (frames_are_cycles); else, for at
// most kLargestCycle samples, all of them as one cycle. Samples after the last
// whole frame are left out.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "tables/frames.h"
#include "tables/wav_file.h"

namespace kolvane::view {

inline constexpr int kSmallestCycle = 64;
inline constexpr int kLargestCycle = 4096;

// Whether every frame of `size` samples (a divisor of samples.size(), from
// kSmallestCycle to kLargestCycle) is one cycle: the step from each frame's
// last sample round to its own first bends no more than twice as much as the
// samples bend inside the frame or across to the next frame (from the one
// before, for the last), give or
// take `tolerance`. A bend is the second difference of three samples, one
// after another and a thirty-second of the frame apart. A frame that is one
// value throughout tells nothing and is passed over, but at least one frame
// must not be (the halves of a square wave are not cycles). A frame holding
// half a cycle of a wave fails: its end leaves in one direction and its
// start in another, while it runs on smoothly into the next frame.
bool frames_are_cycles(std::span<const float> samples, std::size_t size, double tolerance);

// The frame size of the search above (0: none fits).
int cycle_frame_size(std::span<const float> samples);

struct FrameLayout {
  bool ok = false;
  std::string fault;                           // why the samples cannot be framed, when !ok
  FrameSource source = FrameSource::kUnnamed;  // where frame_size came from
  int frame_size = 0;                          // samples per frame
  std::size_t frames = 0;                      // whole frames
  std::size_t partial = 0;                     // samples after the last whole frame, ignored
};

// The layout of `samples`, the first channel of a sound file whose chunks
// (a WAV's; others declare nothing) are `chunks`, in frames of `option`
// samples when it is not 0. No samples, a frame larger than the file, a
// `clm ` chunk that declares nothing, or no size found for more than
// kLargestCycle samples give !ok, the faults naming the caller's choice as
// `option_name` ("--frame-size" for kolview).
FrameLayout sound_frames(std::span<const float> samples, int option, const WavChunks& chunks,
                         std::string_view option_name);

}  // namespace kolvane::view
