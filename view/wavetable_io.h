// The file side of wavetables, sounds and drawings: whole files read into
// memory, sound files decoded and WAV files (listen's sound, exported
// wavetables) written by libsndfile, PNG drawings decoded by libpng.
// Everything else (the formats' rules, the periods and the resampling) is in
// wavetable_file.h, sound.h, import.h and export.h, free of both libraries.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "view/import.h"
#include "view/wavetable_file.h"

namespace kolvane::view {

// Reads the whole file at `path`; on failure returns false with the system's reason.
bool read_whole_file(const char* path, std::vector<std::uint8_t>& bytes, std::string& error);

struct SoundReading {
  bool ok = false;
  std::string fault;           // why libsndfile could not read it, when !ok
  std::vector<float> samples;  // the first channel
  int declared = 0;  // the `clm ` chunk's frame size; 0 no chunk, -1 one that declares none
};

// Decodes a sound file held in `bytes`, in any format libsndfile reads.
SoundReading read_sound(std::span<const std::uint8_t> bytes);

// The largest drawing decode_png takes (8192 x 8192 pixels, 256 MiB decoded).
inline constexpr std::uint64_t kMaxDrawingPixels = std::uint64_t{1} << 26;

// Decodes a PNG held in `bytes` of at most kMaxDrawingPixels; on failure
// returns false with libpng's reason.
bool decode_png(std::span<const std::uint8_t> bytes, RgbaImage& image, std::string& error);

// Whether this build reads and writes sound files (it has libsndfile).
bool have_sound_support();

enum class WavEncoding { kPcm16, kFloat32 };

// Writes `samples` to the open descriptor `fd` as a mono 44.1 kHz WAV in
// `encoding` (kFloat32 keeps values past +-1); a `frame_size` above 0 adds a
// `clm ` chunk that declares it, as wavetable WAVs carry. On failure returns
// false with a reason.
bool write_wav(std::span<const float> samples, WavEncoding encoding, int frame_size, int fd,
               std::string& error);

}  // namespace kolvane::view
