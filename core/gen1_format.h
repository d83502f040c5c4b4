// The first generation's dump: one System Exclusive message of 10 887 bytes
// holding 12 wavetables and the 61 waves, all in nibbles, closed by a 7-bit
// checksum.
//
//   offset  length  content                                    written with
//   0       5       F0 3E 00 00 53                             put_raw
//   5       3072    12 tables x 64 entries x 4 nibbles         put_wavetable, put_empty_wavetable
//   3077    7808    61 waves x 64 samples x 2 nibbles          put_bytes
//   10885   1       nibble checksum AND 7F                     put_raw
//   10886   1       F7                                         put_raw
//
// Table 0 lists waves 246..306 (00F6..0132) in entries 0..60; tables 1..11
// hold 0000 there; entries 61..63 of every table are FFFF. The checksum is
// the sum of the two blocks' nibbles; header and trailer do not count.
//
// The constants below are the one statement of this layout: the writer
// (gen1/gen1_dump.h), the dump reader and the input checks all use them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/wave_format.h"

namespace kolvane {

inline constexpr std::array<std::uint8_t, 5> kGen1Header = {kSysexStart, kManufacturerId, 0x00,
                                                            0x00, 0x53};
inline constexpr int kGen1TableCount = 12;
inline constexpr std::uint16_t kGen1FirstWave = 246;
inline constexpr std::uint8_t kGen1ChecksumMask = 0x7F;

inline constexpr std::size_t kGen1TableBlockOffset = kGen1Header.size();
inline constexpr std::size_t kGen1WaveBlockOffset =
    kGen1TableBlockOffset + std::size_t{kGen1TableCount} * kTableEntries * 4;
inline constexpr std::size_t kGen1ChecksumOffset =
    kGen1WaveBlockOffset + std::size_t{kWaveCount} * kSamplesPerWave * 2;
inline constexpr std::size_t kGen1DumpBytes = kGen1ChecksumOffset + 2;
static_assert(kGen1WaveBlockOffset == 3077 && kGen1DumpBytes == 10887);
static_assert(kGen1DumpBytes <= kMaxDumpBytes);

}  // namespace kolvane
