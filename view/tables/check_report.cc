// The text of kolview check's report.
#include "view/tables/check_report.h"

#include <algorithm>
#include <cstdio>

namespace kolvane::view {

namespace {

// Entries 0..60 of a table, as "waves 246..306 in order" or the list of them.
std::string describe_entries(const std::array<std::uint16_t, kTableEntries>& table) {
  // The sum is an int, so it doesn't wrap at 65535: a table that starts at 65530 and runs over to
  // 0 is not in order.
  bool in_order = true;
  for (int e = 1; e < kWaveCount; ++e) in_order = in_order && table[e] == table[0] + e;
  // With more than one wave a table can't be both uniform and in order, so the order of the
  // branches below doesn't affect the text.
  bool uniform = true;
  for (int e = 1; e < kWaveCount; ++e) uniform = uniform && table[e] == table[0];
  std::string text;
  if (uniform) {
    char all[40];
    (void)std::snprintf(all, sizeof all, "entries 0..60 all %04Xh", table[0]);
    text = all;
  } else if (in_order) {
    text = "waves " + std::to_string(table[0]) + ".." + std::to_string(table[kWaveCount - 1]) +
           " in order";
  } else {
    text = "entries";
    for (int e = 0; e < kWaveCount; ++e) {
      text += ' ';
      text += std::to_string(table[e]);
    }
  }
  // These entries lie beyond the 61 waves and take no part in the two tests above, so they are
  // printed whatever the first part says.
  char rest[64];
  (void)std::snprintf(rest, sizeof rest, "; entries 61..63: %04Xh %04Xh %04Xh", table[61],
                      table[62], table[63]);
  return text + rest;
}

}  // namespace

std::string check_report(std::string_view name, const DumpContents& c) {
  const bool first = c.generation == Generation::kFirst;
  std::string report(name);
  char line[96];
  (void)std::snprintf(line, sizeof line, ": %s dump, %d message%s, %zu bytes\n",
                      first ? "first-generation" : "second-generation", c.messages,
                      c.messages == 1 ? "" : "s", c.bytes);
  report += line;
  for (int t = 0; t < c.table_count; ++t) {
    report += "wavetable " + std::to_string(t) + ": " + describe_entries(c.tables[t]) + "\n";
  }
  // Nothing is compared here: "correct" holds because the caller passes only the contents of a
  // valid dump.
  if (first) {
    (void)std::snprintf(line, sizeof line, "checksum: %02Xh, correct\n", c.checksum);
    report += line;
  } else {
    report += "checksum: none in this layout; every message ends 7Fh F7h\n";
  }
  // Samples at either end of the range are where a synthesized wave is
  // clamped when it goes beyond it, so they are counted, per wave and in all.
  report += "wave  number  lowest  highest  at 0  at 255\n";
  long total_low = 0;
  long total_high = 0;
  for (int j = 0; j < kWaveCount; ++j) {
    const auto& wave = c.samples.wave[j];
    // The iterators can be read without a check because a wave has a fixed, nonzero number of
    // samples.
    const auto [low, high] = std::minmax_element(wave.begin(), wave.end());
    const long at_low = std::count(wave.begin(), wave.end(), 0);
    const long at_high = std::count(wave.begin(), wave.end(), 255);
    total_low += at_low;
    total_high += at_high;
    (void)std::snprintf(line, sizeof line, "%4d  %6u  %6d  %7d  %4ld  %6ld\n", j, c.wave_numbers[j],
                        *low, *high, at_low, at_high);
    report += line;
  }
  (void)std::snprintf(line, sizeof line, "samples at 0: %ld, at 255: %ld, of %d\n", total_low,
                      total_high, kWaveCount * kSamplesPerWave);
  report += line;
  return report;
}

}  // namespace kolvane::view
