// The second generation's dump writer. The layout it writes, which the dump
// reader reads, is core/gen2_format.h.
#pragma once

#include "core/gen2_format.h"
#include "core/nibble_writer.h"
#include "core/wave_samples.h"

namespace kolvane {

// Writes all 62 second-generation messages through `out`.
void write_gen2_dump(NibbleWriter& out, const WaveSamples& samples);

}  // namespace kolvane
