// The file side of wavetables, sounds and drawings: whole files read into
// memory, sound files decoded by libsndfile, PNG drawings decoded by libpng.
// Everything else (the formats' rules and bytes, the periods and the
// resampling) is in view/tables/ (wav_file.h, wt_file.h, sound.h, import.h, export.h), free of
// both libraries; output files are written by output_file.h.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "view/tables/import.h"
#include "view/tables/wav_file.h"

namespace kolvane::view {

// Reads the whole file at `path`; on failure returns false with the system's reason.
bool read_whole_file(const char* path, std::vector<std::uint8_t>& bytes, std::string& error);

struct SoundReading {
  bool ok = false;
  std::string fault;           // why libsndfile could not read it, when !ok
  std::vector<float> samples;  // the first channel
  int channels = 0;            // how many the file has
  int declared = 0;  // the `clm ` chunk's frame size; 0 no chunk, -1 one that declares none
};

// Decodes a sound file held in `bytes`, in any format libsndfile reads; the
// `clm ` chunk of a RIFF WAVE file is found by read_wav_chunks. In a build
// without libsndfile, always !ok, the fault saying so.
SoundReading read_sound(std::span<const std::uint8_t> bytes);

// The largest drawing decode_png takes (8192 x 8192 pixels, 256 MiB decoded).
inline constexpr std::uint64_t kMaxDrawingPixels = std::uint64_t{1} << 26;

// Decodes a PNG held in `bytes` of at most kMaxDrawingPixels; on failure
// returns false with libpng's reason.
bool decode_png(std::span<const std::uint8_t> bytes, RgbaImage& image, std::string& error);

// Whether this build decodes sound files (it has libsndfile), which only
// importing a WAV needs: listen and export write theirs with wav_bytes.
bool have_sound_support();

}  // namespace kolvane::view
