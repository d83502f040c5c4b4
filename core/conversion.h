// The conversion from picture to dump bytes, all in memory: the one function
// that the programs, the tests, the fuzzers and the browser build all call.
//
//   picture --direct_waves------------------------------> WaveSamples --DumpWriter--> dump bytes
//   picture --synthesize_waves--> WaveSet --scale_waves--> WaveSamples --DumpWriter--> dump bytes
#pragma once

#include <optional>

#include "core/nibble_writer.h"
#include "core/synthesis.h"
#include "core/wave_picture.h"
#include "core/wave_samples.h"

namespace kolvane {

enum class ConversionMode {
  kSynthesis,  // w, W: columns are harmonic spectra
  kDirect,     // t, T: columns are the samples themselves
};

// The letters that name the modes (their capitals name them too).
inline constexpr char kSynthesisLetter = 'w';
inline constexpr char kDirectLetter = 't';

// The mode chosen by the first character of `argument`, or nothing when it is
// not one of w, W, t, T (or the argument is empty).
std::optional<ConversionMode> parse_mode(const char* argument);

// A program's output layout: writes the whole dump of `samples` into `out`,
// which starts empty.
using DumpWriter = void (*)(NibbleWriter& out, const WaveSamples& samples);

// The stages of synthesis mode, announced before each one runs.
enum class Stage { kSynthesizing, kScaling };
// Told of each stage before it runs, with the caller's `context` unchanged;
// returning false stops the conversion there.
using StageHook = bool (*)(Stage stage, void* context);

// The storage of one conversion, set aside by the caller for its whole run.
struct Conversion {
  WaveSet waves;        // synthesis mode's waves
  WaveSamples samples;  // the sample bytes the dump carries
  Clipping clipping;    // what synthesis mode's scaling cut (nothing in direct mode)
  NibbleWriter dump;    // the dump itself: dump.bytes()
};

// Converts `picture` in `mode` and writes its dump with `write_dump` into
// work.dump, which must be fresh. `hook` (if not null) is told of each
// synthesis stage; when it stops the conversion, the dump stays empty and
// the result is false.
bool convert_picture(const WavePicture& picture, ConversionMode mode, DumpWriter write_dump,
                     Conversion& work, StageHook hook = nullptr, void* context = nullptr);

}  // namespace kolvane
