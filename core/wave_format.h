// The sizes and byte values that every part of the converters agrees on: the
// picture's shape, the wave and table counts, and the System Exclusive framing
// bytes that both dump layouts use. Each generation's own layout is in
// core/gen1_format.h and core/gen2_format.h.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kolvane {

// Picture: 64 rows of 61 grey bytes, row 0 first, no header.
inline constexpr int kWaveCount = 61;       // waves per dump, one per picture column
inline constexpr int kSamplesPerWave = 64;  // samples per wave; also rows and harmonics
inline constexpr int kPictureBytes = kWaveCount * kSamplesPerWave;  // 3904
static_assert(kPictureBytes == 3904);

// A wave's period: its 64 samples are the first half of a period of twice
// their length, the second half mirroring the first through the centre point
// (the odd symmetry of the sine series the waves come from). Synthesis runs
// one inverse transform of this length per column; a wave is played, exported
// and imported as such a period.
inline constexpr int kPeriodSamples = 2 * kSamplesPerWave;  // 128

// System Exclusive framing shared by both generations.
inline constexpr std::uint8_t kSysexStart = 0xF0;
inline constexpr std::uint8_t kSysexEnd = 0xF7;
inline constexpr std::uint8_t kManufacturerId = 0x3E;

// A wavetable is 64 sixteen-bit entries: the first kWaveCount name waves, the
// remaining three are always kUnusedEntry.
inline constexpr int kTableEntries = 64;
inline constexpr std::uint16_t kUnusedEntry = 0xFFFF;

// The two generations of the instrument, each with its own dump layout.
enum class Generation { kFirst, kSecond };

// The largest dump either program writes (the first generation's single
// message); the output buffer is sized for it so a dump leaves in one write.
inline constexpr std::size_t kMaxDumpBytes = 10887;

}  // namespace kolvane
