// The text of kolview check's report.
#include "tables/check_report.h"

#include <algorithm>
#include <cstdio>

#include "core/message_text.h"

namespace kolvane::view {

namespace {

// Entries 0..60 of a table, as "waves 246..306 in order" or the list of them.
std::string describe_entries(const std::array<std::uint16_t, kTableEntries>& table) {
  // Entries 1..60 must each exceed entry 0 by their index. The sum is an int, so it does not wrap
  // at 65535 as the 16-bit entries would. Entries 61..63 play no part in either test.
  bool in_order = true;
  for (int e = 1; e < kWaveCount; ++e) in_order = in_order && table[e] == table[0] + e;
  bool uniform = true;
  for (int e = 1; e < kWaveCount; ++e) uniform = uniform && table[e] == table[0];
  std::string text;
  if (uniform) {
    // The longest text is 23 characters, 18 of words, four hex digits and the h, so 40 bytes hold
    // any 16-bit entry.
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
  char rest[64];
  (void)std::snprintf(rest, sizeof rest, "; entries 61..63: %04Xh %04Xh %04Xh", table[61],
                      table[62], table[63]);
  return text + rest;
}

}  // namespace

CheckSummary check_summary(const DumpContents& c) {
  // Samples at either end of the range are where a synthesized wave is
  // clamped when it goes beyond it, so they are counted, per wave and in all.
  CheckSummary summary;
  for (int j = 0; j < kWaveCount; ++j) {
    const auto& wave = c.samples.wave[j];
    // The pair holds iterators, valid to dereference because a wave has a fixed, non-zero number
    // of samples.
    const auto [low, high] = std::minmax_element(wave.begin(), wave.end());
    WaveCheck& w = summary.waves[j];
    w.number = c.wave_numbers[j];
    w.lowest = *low;
    w.highest = *high;
    w.at_low = static_cast<std::int32_t>(std::count(wave.begin(), wave.end(), 0));
    w.at_high = static_cast<std::int32_t>(std::count(wave.begin(), wave.end(), 255));
    summary.at_low += w.at_low;
    summary.at_high += w.at_high;
    // A negative value means none found yet, so the lowest wave index is kept and later waves
    // leave it alone.
    if (summary.first_clipped < 0 && w.at_low + w.at_high > 0) summary.first_clipped = j;
  }
  return summary;
}

std::string check_report(std::string_view name, const DumpContents& c) {
  const bool first = c.generation == Generation::kFirst;
  // The name goes straight into the string, so its length is not bound by the 96 bytes of `line`.
  std::string report = printable(name);
  char line[96];
  (void)std::snprintf(line, sizeof line, ": %s dump, %d message%s, %zu bytes\n",
                      first ? "first-generation" : "second-generation", c.messages,
                      c.messages == 1 ? "" : "s", c.bytes);
  report += line;
  for (int t = 0; t < c.table_count; ++t) {
    report += "wavetable " + std::to_string(t) + ": " + describe_entries(c.tables[t]) + "\n";
  }
  // Nothing is compared here: "correct" rests on the contents coming from a dump that was read as
  // valid.
  if (first) {
    (void)std::snprintf(line, sizeof line, "checksum: %02Xh, correct\n", c.checksum);
    report += line;
  } else {
    report += "checksum: none in this layout; every message ends 7Fh F7h\n";
  }
  const CheckSummary summary = check_summary(c);
  report += "wave  number  lowest  highest  at 0  at 255\n";
  // The field widths 4, 6, 6, 7, 4 and 6 are the lengths of the headings above, so a changed
  // heading needs its width changed too.
  for (int j = 0; j < kWaveCount; ++j) {
    const WaveCheck& w = summary.waves[j];
    (void)std::snprintf(line, sizeof line, "%4d  %6d  %6d  %7d  %4d  %6d\n", j, w.number, w.lowest,
                        w.highest, w.at_low, w.at_high);
    report += line;
  }
  (void)std::snprintf(line, sizeof line, "samples at 0: %d, at 255: %d, of %d\n", summary.at_low,
                      summary.at_high, kWaveCount * kSamplesPerWave);
  report += line;
  return report;
}

std::string clipping_line(const CheckSummary& summary, const Clipping& clipping) {
  // This case must come first, since a cut value can also leave samples at 0 or 255 and would
  // otherwise be reported as merely reaching full scale. The wave named is the conversion's own
  // first, not the summary's.
  if (clipping.total > 0) {
    char beyond[48];
    (void)std::snprintf(beyond, sizeof beyond, ", up to %.1f steps past 0", clipping.beyond);
    return "clipped: " + counted(static_cast<std::size_t>(clipping.total), "sample") + " cut in " +
           counted(static_cast<std::size_t>(clipping.waves), "wave") + ", first in wave " +
           std::to_string(clipping.first) + beyond;
  }
  const std::int32_t ends = summary.at_low + summary.at_high;
  // `first_clipped` is an index here, not -1, because check_summary sets it whenever it counts a
  // sample at an end.
  if (ends > 0) {
    return "reaches full scale: " + counted(static_cast<std::size_t>(ends), "sample") +
           " at 0 or 255, first in wave " + std::to_string(summary.first_clipped) +
           "; nothing clipped";
  }
  return "within the scale: no sample at 0 or 255";
}

}  // namespace kolvane::view
