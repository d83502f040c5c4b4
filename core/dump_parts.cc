// Framing runs, wavetables and waves, in nibbles.
#include "core/dump_parts.h"

#include <array>

#include "core/wave_format.h"

namespace kolvane {

void put_wavetable(NibbleWriter& out, std::uint16_t first, std::uint16_t step) {
  std::array<std::uint16_t, kTableEntries> entries;
  for (int e = 0; e < kWaveCount; ++e) entries[e] = static_cast<std::uint16_t>(first + step * e);
  for (int e = kWaveCount; e < kTableEntries; ++e) entries[e] = kUnusedEntry;
  out.put_words(entries);
}

void put_wave(NibbleWriter& out, const SampleSource& samples, int j) {
  std::array<std::uint8_t, kSamplesPerWave> bytes;
  samples.wave_bytes(j, bytes);
  out.put_bytes(bytes);
}

}  // namespace kolvane
