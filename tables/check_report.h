// The report that `kolview check` prints for a valid dump: the generation and
// size, each wavetable, the checksum, each wave's number, lowest and highest
// sample and how many of its samples are at 0 and at 255, and those counts
// over all waves. The browser page shows the same text, and draws its panel
// from the same figures (check_summary).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/dump_reader.h"
#include "core/synthesis.h"

namespace kolvane::view {

// One wave's line of the report. Plain 32-bit fields, so that the page reads
// the array of them as it is.
struct WaveCheck {
  std::int32_t number = 0;  // the wave's number in the dump
  std::int32_t lowest = 0;  // its lowest and highest sample
  std::int32_t highest = 0;
  std::int32_t at_low = 0;   // how many of its samples are at 0
  std::int32_t at_high = 0;  // and at 255
};

// The report's figures: each wave's line, the counts over all waves, and the
// first wave with a sample at either end of the range (where a synthesized
// wave is clamped), or -1 when none is.
struct CheckSummary {
  std::array<WaveCheck, kWaveCount> waves{};
  std::int32_t at_low = 0;
  std::int32_t at_high = 0;
  std::int32_t first_clipped = -1;
};

// The figures of `contents`'s report.
CheckSummary check_summary(const DumpContents& contents);

// The whole report for `contents`, read from the file called `name`; every
// line ends in a newline.
//
// A dump cannot tell a sample cut at 0 from one that reaches it, so the
// report counts both. A picture converted here can: see clipping_line.
std::string check_report(std::string_view name, const DumpContents& contents);

// One line (no newline) on a picture converted with `clipping` (the
// conversion's, core/conversion.h) whose dump's figures are `summary`:
//   "clipped: 12 samples cut in 2 waves, first in wave 30, up to 40.2 steps past 0"
// where the conversion cut values; else, where samples are at 0 or 255, the
// ends of the scale that every table at full scale reaches,
//   "reaches full scale: 183 samples at 0 or 255, first in wave 0; nothing clipped";
// else "within the scale: no sample at 0 or 255".
std::string clipping_line(const CheckSummary& summary, const Clipping& clipping);

}  // namespace kolvane::view
