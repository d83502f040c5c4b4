// The first-generation dump writer.
#include "gen1/gen1_dump.h"

#include "core/dump_parts.h"

namespace kolvane {

void write_gen1_dump(NibbleWriter& out, const SampleSource& samples) {
  out.reset_checksum();
  out.put_raw(kGen1Header);
  put_wavetable(out, kGen1FirstWave, 1);
  for (int t = 1; t < kGen1TableCount; ++t) put_wavetable(out, 0, 0);
  for (int j = 0; j < kWaveCount; ++j) put_wave(out, samples, j);
  out.put_raw(out.checksum() & kGen1ChecksumMask);
  out.put_raw(kSysexEnd);
}

}  // namespace kolvane
