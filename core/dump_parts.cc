// Framing runs, wavetables and waves, in nibbles.
#include "core/dump_parts.h"

#include "core/wave_format.h"

namespace kolvane {

void put_raw_bytes(NibbleWriter& out, std::span<const std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) out.put_raw(b);
}

void put_wavetable(NibbleWriter& out, std::uint16_t first, std::uint16_t step) {
  for (int e = 0; e < kWaveCount; ++e) out.put_word(static_cast<std::uint16_t>(first + step * e));
  for (int e = kWaveCount; e < kTableEntries; ++e) out.put_word(kUnusedEntry);
}

void put_wave(NibbleWriter& out, const SampleSource& samples, int j) {
  for (int i = 0; i < kSamplesPerWave; ++i) out.put_byte(samples.sample_byte(j, i));
}

}  // namespace kolvane
