// The first generation's dump writer. The layout it writes, which the dump
// reader reads, is core/gen1_format.h.
#pragma once

#include "core/gen1_format.h"
#include "core/nibble_writer.h"
#include "core/wave_samples.h"

namespace kolvane {

// Writes the whole first-generation dump through `out`.
void write_gen1_dump(NibbleWriter& out, const WaveSamples& samples);

}  // namespace kolvane
