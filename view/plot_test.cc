#include "view/plot.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace kolvane::view {
namespace {

WaveSamples flat_waves(std::uint8_t value) {
  WaveSamples c;
  for (auto& wave : c.wave) wave.fill(value);
  return c;
}

std::array<std::uint8_t, 3> pixel(const Image& image, int x, int y) {
  const std::uint8_t* p = &image.rgb[(static_cast<std::size_t>(y) * image.width + x) * 3];
  return {p[0], p[1], p[2]};
}

// The layout as the plot's users see it, written out here rather than taken
// from the plotting code: in a cell, the trace's 72 rows start 14 pixels
// down, value 255 on the first of them and 0 on the last, each value on the
// row (255 - value) * 71 / 255 down from the first, rounded down.
int row_of_value(int cell_top, int value) { return cell_top + 14 + (255 - value) * 71 / 255; }

TEST(PlotTest, TraceRowsRunFromTheTopAt255ToTheBottomAt0) {
  const std::pair<int, int> rows[] = {{255, 14}, {254, 14}, {251, 15}, {128, 49},
                                      {127, 49}, {1, 84},   {0, 85}};
  for (auto [value, row] : rows) {
    EXPECT_EQ(trace_row(0, value), row) << value;
    EXPECT_EQ(trace_row(kPlotMargin + kCellHeight, value), kPlotMargin + kCellHeight + row);
  }
  for (int value = 0; value <= 255; ++value) EXPECT_EQ(trace_row(0, value), row_of_value(0, value));
}

TEST(PlotTest, EachWaveIsDrawnInItsOwnCellAtItsHeight) {
  const Image image = plot_waves(flat_waves(255));
  EXPECT_EQ(image.width, 2 * kPlotMargin + kPlotColumns * kCellWidth);
  EXPECT_EQ(image.height, 2 * kPlotMargin + 8 * kCellHeight);
  EXPECT_EQ(image.rgb.size(), static_cast<std::size_t>(image.width) * image.height * 3);
  // Wave 0 at full height: its trace is at the top of the first cell, not at its bottom.
  const int x = kPlotMargin + kTraceLeft + 10;
  const auto top = pixel(image, x, row_of_value(kPlotMargin, 255));
  const auto bottom = pixel(image, x, row_of_value(kPlotMargin, 0));
  EXPECT_NE(top, bottom);
  // Wave 60 (last row, fifth cell) is drawn in a different colour from wave 0.
  const int x60 = kPlotMargin + 4 * kCellWidth + kTraceLeft + 10;
  const int top60 = kPlotMargin + 7 * kCellHeight;
  EXPECT_NE(pixel(image, x60, row_of_value(top60, 255)), top);
  // The cells after the last wave stay blank.
  const int x61 = kPlotMargin + 5 * kCellWidth + kTraceLeft + 10;
  EXPECT_EQ(pixel(image, x61, row_of_value(top60, 128)),
            (std::array<std::uint8_t, 3>{255, 255, 255}));
}

TEST(PlotTest, ZeroLineShowsBesideAFlatWave) {
  const Image image = plot_waves(flat_waves(0));
  std::set<std::array<std::uint8_t, 3>> colours;
  const int y = row_of_value(kPlotMargin, 128);
  for (int x = kPlotMargin + kTraceLeft; x < kPlotMargin + kTraceLeft + 128; ++x) {
    colours.insert(pixel(image, x, y));
  }
  EXPECT_GE(colours.size(), 2u);  // dashes and the gaps between them
}

}  // namespace
}  // namespace kolvane::view
