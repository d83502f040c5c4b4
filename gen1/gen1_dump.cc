// The first-generation dump writer.
#include "gen1/gen1_dump.h"

#include "core/dump_parts.h"

namespace kolvane {

void write_gen1_dump(NibbleWriter& out, const WaveSamples& samples) {
  out.reset_checksum();
  out.put_raw(kGen1Header);
  put_wavetable(out, kGen1FirstWave);
  for (int t = 1; t < kGen1TableCount; ++t) put_empty_wavetable(out);
  for (const auto& wave : samples.wave) out.put_bytes(wave);
  // The sum takes in the nibbles of the table and wave blocks but not the raw header, and the mask
  // keeps it below 0x80.
  out.put_raw(out.checksum() & kGen1ChecksumMask);
  out.put_raw(kSysexEnd);
}

}  // namespace kolvane
