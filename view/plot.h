// A picture of a dump's 61 waves: small multiples in reading order, eight to a
// row, each with its zero line, its index and a colour that runs from blue
// (wave 0) to red (wave 60), so that the order shows at a glance.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/wave_samples.h"

namespace kolvane::view {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // row after row, 3 bytes a pixel
};

// Layout of the plot, in pixels.
inline constexpr int kPlotColumns = 8;
inline constexpr int kCellWidth = 2 * kSamplesPerWave + 16;  // two pixels a sample, and margins
inline constexpr int kCellHeight = 96;
inline constexpr int kPlotMargin = 12;
inline constexpr int kTraceTop = 14;     // in a cell: below the label
inline constexpr int kTraceHeight = 72;  // sample 255 at the top, 0 at the bottom
inline constexpr int kTraceLeft = 8;

// Draws the 61 waves of `samples`.
Image plot_waves(const WaveSamples& samples);

// The pixel row of sample value `value` (0..255) in a cell whose top is at `cell_top`.
int trace_row(int cell_top, int value);

// Writes `image` as an 8-bit RGB PNG to `out`; on failure returns false with a reason.
bool write_png(const Image& image, std::FILE* out, std::string& error);

}  // namespace kolvane::view
