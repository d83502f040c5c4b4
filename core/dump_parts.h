// The pieces both dump layouts are built from besides their framing bytes
// (NibbleWriter::put_raw): a 64-entry wavetable and one wave's 64 samples.
#pragma once

#include <cstdint>
#include <span>

#include "core/nibble_writer.h"
#include "core/sample_source.h"

namespace kolvane {

// Writes one wavetable as 64 words of 4 nibbles: entry e = 0..60 is
// first + step * e, entries 61..63 are kUnusedEntry.
void put_wavetable(NibbleWriter& out, std::uint16_t first, std::uint16_t step);

// Writes the 64 sample bytes of wave j (0..60), 2 nibbles each, sample 0 first.
void put_wave(NibbleWriter& out, const SampleSource& samples, int j);

}  // namespace kolvane
