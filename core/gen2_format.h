// The second generation's dumps: 62 System Exclusive messages in one file of
// 8622 bytes, a wavetable message followed by one message per wave. Every
// message ends 7F F7; the nibble checksum plays no part.
//
// Wavetable message (265 bytes, at offset 0):
//   offset  length  content
//   0       7       F0 3E 0E 00 13 00 60
//   7       256     64 entries x 4 nibbles: 1000..1060 (03E8..0424), then FFFF x 3
//   263     2       7F F7
//
// Wave message j = 0..60 (137 bytes, at offset 265 + 137 j), wave number n = 1000 + j:
//   offset  length  content
//   0       5       F0 3E 0E 00 12
//   5       1       n >> 7 (07 for waves 0..23, 08 for 24..60)
//   6       1       the low 7 bits of n
//   7       128     64 samples x 2 nibbles
//   135     2       7F F7
//
// The constants below are the one statement of this layout: the writer
// (gen2/gen2_dump.h), the dump reader and the input checks all use them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/wave_format.h"

namespace kolvane {

inline constexpr std::array<std::uint8_t, 7> kGen2TableHeader = {
    kSysexStart, kManufacturerId, 0x0E, 0x00, 0x13, 0x00, 0x60};
inline constexpr std::array<std::uint8_t, 5> kGen2WaveHeader = {kSysexStart, kManufacturerId, 0x0E,
                                                                0x00, 0x12};
inline constexpr std::array<std::uint8_t, 2> kGen2Trailer = {0x7F, kSysexEnd};
inline constexpr std::uint16_t kGen2FirstWave = 1000;

inline constexpr std::size_t kGen2TableMessageBytes =
    kGen2TableHeader.size() + std::size_t{kTableEntries} * 4 + kGen2Trailer.size();
inline constexpr std::size_t kGen2WaveMessageBytes =
    kGen2WaveHeader.size() + 2 + std::size_t{kSamplesPerWave} * 2 + kGen2Trailer.size();
inline constexpr std::size_t kGen2DumpBytes =
    kGen2TableMessageBytes + std::size_t{kWaveCount} * kGen2WaveMessageBytes;
inline constexpr std::size_t kGen2MessageCount = 1 + kWaveCount;
static_assert(kGen2TableMessageBytes == 265 && kGen2WaveMessageBytes == 137);
static_assert(kGen2DumpBytes == 8622 && kGen2DumpBytes <= kMaxDumpBytes);

}  // namespace kolvane
