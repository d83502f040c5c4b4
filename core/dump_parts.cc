// Wavetables in nibbles.
#include "core/dump_parts.h"

#include <array>

#include "core/wave_format.h"

namespace kolvane {

namespace {

// The first 61 entries count up from `first` by `step`, modulo 65536: first 100 and step 1 give
// 100 to 160. The rest are marked unused.
void put_entries(NibbleWriter& out, std::uint16_t first, std::uint16_t step) {
  std::array<std::uint16_t, kTableEntries> entries;
  for (int e = 0; e < kWaveCount; ++e) entries[e] = static_cast<std::uint16_t>(first + step * e);
  for (int e = kWaveCount; e < kTableEntries; ++e) entries[e] = kUnusedEntry;
  out.put_words(entries);
}

}  // namespace

void put_wavetable(NibbleWriter& out, std::uint16_t first) { put_entries(out, first, 1); }

// Step 0 repeats entry 0 for all 61 waves.
void put_empty_wavetable(NibbleWriter& out) { put_entries(out, 0, 0); }

}  // namespace kolvane
