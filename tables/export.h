// A dump's table as a soft synth's wavetable: 61 frames, one a wave, each the
// wave's whole 128-sample period as the instrument plays it (and `kolview
// listen` plays it: byte b as (b - 128) / 128, then its point mirror through
// sample 64), resampled without aliasing to 2048 samples (band_limit.h).
// Band-limited values of a stepped wave ring past +-1 and are kept as they are.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/wave_samples.h"
#include "tables/frames.h"

namespace kolvane::view {

inline constexpr int kExportFrameSize = 2048;

// The 61 frames of kExportFrameSize samples made of the waves of `samples`.
Frames export_frames(const WaveSamples& samples);

enum class ExportContainer { kWt, kWav };

// The file `kolview export` writes of the waves of `samples`: their frames as
// a float32 `.wt` file (wt_bytes), or as a float32 mono WAV at kSampleRate
// whose `clm ` chunk declares kExportFrameSize (wav_bytes); carrying
// `recipe` (at most kMaxRecipeChunkBytes) when there is one (table_recipe.h).
std::vector<std::uint8_t> export_file(const WaveSamples& samples, ExportContainer container,
                                      std::string_view recipe = {});

}  // namespace kolvane::view
