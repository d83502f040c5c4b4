// The second-generation dump writer.
#include "gen2/gen2_dump.h"

#include "core/dump_parts.h"

namespace kolvane {

void write_gen2_dump(NibbleWriter& out, const SampleSource& samples) {
  put_raw_bytes(out, kGen2TableHeader);
  put_wavetable(out, kGen2FirstWave, 1);
  put_raw_bytes(out, kGen2Trailer);
  for (int j = 0; j < kWaveCount; ++j) {
    const auto n = static_cast<std::uint16_t>(kGen2FirstWave + j);
    put_raw_bytes(out, kGen2WaveHeader);
    out.put_raw(static_cast<std::uint8_t>(n >> 7));
    out.put_raw(static_cast<std::uint8_t>(n - ((n >> 7) << 7)));
    put_wave(out, samples, j);
    put_raw_bytes(out, kGen2Trailer);
  }
}

}  // namespace kolvane
