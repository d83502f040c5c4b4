// Reading a dump file back: recognises either generation's layout, checks
// every byte of it, and returns its waves, wave numbers and tables, or the
// first place where the file stops being a valid dump.
//
// Wave numbers and table entries may hold any values (a dump may have been
// made elsewhere); everything else must be exactly as the converters write it:
// the framing and header bytes, the lengths, every data byte a nibble, the
// first generation's checksum, and nothing after the last message.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/wave_format.h"

namespace kolvane::view {

enum class Generation { kFirst, kSecond };

struct DumpContents {
  Generation generation = Generation::kFirst;
  int messages = 0;       // 1 (first generation) or 62 (second)
  std::size_t bytes = 0;  // the file's length
  int table_count = 0;    // wavetables in the file: 12 or 1
  std::array<std::array<std::uint16_t, kTableEntries>, 12> tables{};
  // The number of each wave: the first generation's table 0 entries 0..60,
  // the second generation's wave message numbers.
  std::array<std::uint16_t, kWaveCount> wave_numbers{};
  std::array<std::array<std::uint8_t, kSamplesPerWave>, kWaveCount> samples{};  // [wave][sample]
  std::uint8_t checksum = 0;  // the first generation's checksum byte (verified)
};

// Where and why a file is not a valid dump.
struct DumpFault {
  std::size_t offset = 0;
  std::string expected;  // what a dump holds there
  std::string found;     // the byte found ("3Ah"), or "end of file"
};

// Reads `file` (the whole file, or its first kMaxDumpBytes + 1 bytes, which
// is enough to see any extra byte). Returns true and fills `contents`, or
// returns false and fills `fault`.
bool read_dump(std::span<const std::uint8_t> file, DumpContents& contents, DumpFault& fault);

// The picture whose direct-mode conversion gives back the dump's waves: the
// byte at row 63 - i, column j is 255 - sample i of wave j.
std::array<std::uint8_t, kPictureBytes> picture_of(const DumpContents& contents);

}  // namespace kolvane::view
