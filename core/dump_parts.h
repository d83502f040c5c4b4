// The wavetable block that both dump layouts carry: 64 sixteen-bit entries
// of 4 nibbles each, the first kWaveCount naming waves, the rest unused.
#pragma once

#include <cstdint>

#include "core/nibble_writer.h"

namespace kolvane {

// Writes a wavetable that steps through the waves in order: entry e = 0..60
// is first + e, entries 61..63 are kUnusedEntry.
void put_wavetable(NibbleWriter& out, std::uint16_t first);

// Writes a wavetable that names no wave: entries 0..60 are 0, entries 61..63
// are kUnusedEntry.
void put_empty_wavetable(NibbleWriter& out);

}  // namespace kolvane
