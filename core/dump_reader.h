// Reading a dump back: recognises either generation's layout, checks every
// byte of it, and returns its waves, wave numbers and tables, or the first
// place where the bytes stop being a valid dump.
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

#include "core/gen1_format.h"
#include "core/wave_format.h"
#include "core/wave_samples.h"

namespace kolvane {

// The most wavetables a dump carries (the first generation's twelve).
inline constexpr int kMaxTables = kGen1TableCount;

struct DumpContents {
  Generation generation = Generation::kFirst;
  int messages = 0;       // 1 (first generation) or 62 (second)
  std::size_t bytes = 0;  // the dump's length
  int table_count = 0;    // wavetables in the dump: 12 or 1
  std::array<std::array<std::uint16_t, kTableEntries>, kMaxTables> tables{};
  // The number of each wave: the first generation's table 0 entries 0..60,
  // the second generation's wave message numbers.
  std::array<std::uint16_t, kWaveCount> wave_numbers{};
  WaveSamples samples;
  std::uint8_t checksum = 0;  // the first generation's checksum byte (verified)
};

// Where and why bytes are not a valid dump.
struct DumpFault {
  std::size_t offset = 0;
  int expected_byte = -1;     // the one byte a dump holds there, or -1 for a range
  const char* expected = "";  // what it is ("end of System Exclusive", "a nibble, 00h to 0Fh")
  int found = -1;             // the byte found, or -1 at the end of the bytes
};

struct DumpReading {
  bool valid = false;
  DumpContents contents;  // when valid
  DumpFault fault;        // when not
};

// Reads `file`, the whole dump (a file longer than kMaxDumpBytes + 1 bytes
// may be cut there: one byte past the largest dump shows it is too long).
DumpReading read_dump(std::span<const std::uint8_t> file);

// The fault as one line: "at byte N expected F7h (end of System Exclusive),
// found 3Ah" (or "found the end of the file").
std::string describe_fault(const DumpFault& fault);

}  // namespace kolvane
