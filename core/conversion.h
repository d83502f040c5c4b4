// A conversion without any file: the mode letter, the dump writer type the
// two programs implement, and the whole picture-to-dump step in memory, as
// the driver performs it between reading the input and opening the output.
#pragma once

#include <optional>

#include "core/nibble_writer.h"
#include "core/sample_source.h"
#include "core/synthesis.h"
#include "core/wave_picture.h"

namespace kolvane {

enum class ConversionMode {
  kSynthesis,  // w, W: columns are harmonic spectra
  kDirect,     // t, T: columns are the samples themselves
};

// The mode chosen by the first character of `argument`, or nothing when it is
// not one of w, W, t, T (or the argument is empty).
std::optional<ConversionMode> parse_mode(const char* argument);

// A program's output layout: writes the whole dump through `out`, taking every
// sample byte from `samples`. The caller opens and closes `out`.
using DumpWriter = void (*)(NibbleWriter& out, const SampleSource& samples);

// Converts `picture` in `mode` into `out` (normally unopened, so the dump
// stays in out.pending()), using `waves` as the synthesis storage.
void convert_picture(const WavePicture& picture, ConversionMode mode, DumpWriter write_dump,
                     NibbleWriter& out, WaveSet& waves);

}  // namespace kolvane
