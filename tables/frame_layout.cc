// Frame sizes declared and found.
#include "tables/frame_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace kolvane::view {

namespace {

// How far sample c of x bends at scale w: |x[c - w] - 2 x[c] + x[c + w]|.
double bend(std::span<const float> x, std::size_t c, std::size_t w) {
  return std::abs(static_cast<double>(x[c - w]) - 2.0 * x[c] + static_cast<double>(x[c + w]));
}

// How far the samples bend at scale w across the step from the end of
// `before` to the start of `after` (each at least 2 w samples): the largest
// bend of a centre whose three samples straddle it.
double join(std::span<const float> before, std::span<const float> after, std::size_t w) {
  std::array<float, 4 * kLargestCycle / 32> z{};
  std::copy_n(before.end() - static_cast<std::ptrdiff_t>(2 * w), 2 * w, z.begin());
  std::copy_n(after.begin(), 2 * w, z.begin() + static_cast<std::ptrdiff_t>(2 * w));
  double most = 0;
  for (std::size_t c = w; c < 3 * w; ++c) most = std::max(most, bend(z, c, w));
  return most;
}

std::string have(std::size_t samples) {
  return std::to_string(samples) + " sample" + (samples == 1 ? "" : "s");
}

}  // namespace

bool frames_are_cycles(std::span<const float> samples, std::size_t size, double tolerance) {
  if (size < kSmallestCycle || size > kLargestCycle) return false;
  const std::size_t count = samples.size() / size;
  bool any = false;  // a frame that is not flat
  for (std::size_t f = 0; f < count; ++f) {
    const std::span<const float> frame = samples.subspan(f * size, size);
    if (std::all_of(frame.begin(), frame.end(), [&](float s) { return s == frame[0]; })) continue;
    any = true;
    // Sample to sample, and over a thirty-second of the frame, where the
    // rounding of 8-bit samples no longer hides a slow wave's turn.
    // The search stops at the first bend that is large enough, which in a
    // frame that is a cycle comes soon.
    for (const std::size_t w : {std::size_t{1}, size / 32}) {
      const double enough = (join(frame, frame, w) - tolerance) / 2;
      if (enough <= 0) continue;
      // The step on to the next frame, or in from the one before for the last.
      if (f + 1 < count && join(frame, samples.subspan((f + 1) * size, size), w) >= enough) {
        continue;
      }
      if (f + 1 == count && f > 0 &&
          join(samples.subspan((f - 1) * size, size), frame, w) >= enough) {
        continue;
      }
      std::size_t c = w;
      while (c + w < size && bend(frame, c, w) < enough) ++c;
      if (c + w == size) return false;
    }
  }
  return any;
}

int cycle_frame_size(std::span<const float> samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::abs(s));
  // Steps of float or 16-bit samples that are one wave bend by far more.
  const double tolerance = std::ldexp(peak, -12);
  for (int size = kSmallestCycle; size <= kLargestCycle; size *= 2) {
    const auto n = static_cast<std::size_t>(size);
    if (samples.size() % n == 0 && frames_are_cycles(samples, n, tolerance)) return size;
  }
  return 0;
}

FrameLayout sound_frames(std::span<const float> samples, int option, const WavChunks& chunks,
                         std::string_view option_name) {
  FrameLayout layout;
  if (samples.empty()) {
    layout.fault = "no samples";
    return layout;
  }
  if (option == 0 && chunks.declared < 0) {
    layout.fault =
        "its clm chunk declares no frame size (give one with " + std::string(option_name) + ")";
    return layout;
  }
  struct Declared {
    int size;
    FrameSource source;
    const char* said;  // how a fault names it
  };
  const Declared declared[] = {
      {option, FrameSource::kOption, ""},
      {chunks.declared, FrameSource::kClm, "its clm chunk declares "},
      {chunks.srge, FrameSource::kSrge, "its srge chunk declares "},
      {chunks.smpl, FrameSource::kSmpl, "its smpl chunk's loop declares "},
      {chunks.cue, FrameSource::kCue, "its cue chunk's points declare "},
  };
  const auto* const first = std::find_if(std::begin(declared), std::end(declared),
                                         [](const Declared& d) { return d.size > 0; });
  if (first != std::end(declared)) {
    layout.frame_size = first->size;
    layout.source = first->source;
    if (static_cast<std::size_t>(first->size) > samples.size()) {
      layout.fault = (first->source == FrameSource::kOption
                          ? std::string(option_name) + " " + std::to_string(option) + " is"
                          : first->said + std::to_string(first->size) + " samples a frame,") +
                     " more than the file holds (" + have(samples.size()) + ")";
      return layout;
    }
  } else if (const int found = cycle_frame_size(samples); found != 0) {
    layout.frame_size = found;
    layout.source = FrameSource::kCycles;
  } else if (samples.size() <= static_cast<std::size_t>(kLargestCycle)) {
    layout.frame_size = static_cast<int>(samples.size());
    layout.source = FrameSource::kWhole;
  } else {
    layout.fault =
        "it declares no frame size, and at none of 64, 128, ... 4096 samples is each "
        "frame one cycle (give one with " +
        std::string(option_name) + ")";
    return layout;
  }
  layout.ok = true;
  layout.frames = samples.size() / static_cast<std::size_t>(layout.frame_size);
  layout.partial = samples.size() % static_cast<std::size_t>(layout.frame_size);
  return layout;
}

}  // namespace kolvane::view
