// The second-generation dump writer.
#include "gen2/gen2_dump.h"

#include "core/dump_parts.h"

namespace kolvane {

void write_gen2_dump(NibbleWriter& out, const WaveSamples& samples) {
  out.put_raw(kGen2TableHeader);
  put_wavetable(out, kGen2FirstWave);
  out.put_raw(kGen2Trailer);
  for (int j = 0; j < kWaveCount; ++j) {
    // Data bytes inside a message must stay below 0x80, so the wave number goes out as two
    // seven-bit halves: 1000 becomes 7 and 104, as 7 x 128 + 104 = 1000.
    const auto n = static_cast<std::uint16_t>(kGen2FirstWave + j);
    out.put_raw(kGen2WaveHeader);
    out.put_raw(static_cast<std::uint8_t>(n >> 7));
    out.put_raw(static_cast<std::uint8_t>(n & 0x7F));
    out.put_bytes(samples.wave[j]);
    out.put_raw(kGen2Trailer);
  }
}

}  // namespace kolvane
