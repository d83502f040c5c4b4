// The colour of each of a dump's waves where a picture shows them apart:
// blue for the first through violet to red for the last, so that the order
// shows at a glance. kolview plot draws its waves in it, and the page is
// given it by kolvane.js (its sizes.waveColours) for its waves and 3D view.
#pragma once

#include <cstdint>

#include "core/wave_format.h"

namespace kolvane::view {

struct Colour {
  std::uint8_t r, g, b;
};

// The colour of wave `j` (0..kWaveCount - 1).
constexpr Colour wave_colour(int j) {
  const int t = j * 255 / (kWaveCount - 1);
  return {static_cast<std::uint8_t>(30 + t * 190 / 255), 40,
          static_cast<std::uint8_t>(200 - t * 170 / 255)};
}

}  // namespace kolvane::view
