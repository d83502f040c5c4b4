// The file side of wavetables, sounds and drawings: files read into memory
// with a limit, sound files decoded by the project's own WAV decoder or by
// libsndfile, PNG drawings decoded by libpng. Everything else (the formats'
// rules and bytes, the periods and the resampling) is in tables/
// (wav_file.h, wt_file.h, sound.h, import.h, export.h), free of both
// libraries; what a file is, in core/file_kind.h; output files are written by
// output_file.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/file_kind.h"
#include "tables/frames.h"
#include "tables/import.h"
#include "tables/wav_file.h"
#include "tables/wt_file.h"

namespace kolvane::view {

struct InputFile {
  bool ok = false;
  std::string fault;  // when !ok: "cannot read PATH: " and the system's reason, or "PATH: " and
                      // too_large_fault's
  std::vector<std::uint8_t> bytes;
};

// Reads the file at `path` whole if it holds at most `limit` bytes: a regular
// file larger than that is refused without reading it, any other input once
// more than `limit` bytes have arrived.
InputFile read_input(const char* path, std::size_t limit);

// The kind of the file `bytes` read from `path` (core/file_kind.h).
FileKind kind_of(std::span<const std::uint8_t> bytes, const char* path);

struct SoundReading {
  bool ok = false;
  std::string fault;           // why libsndfile could not read it, when !ok
  std::vector<float> samples;  // the first channel
  int channels = 0;            // how many the file has
  int sample_rate = 0;
};

// Decodes a sound file held in `bytes`, in any format libsndfile reads, of at
// most `limit` samples a channel (more give too_many_samples_fault's). In a
// build without libsndfile, always !ok, the fault saying so.
SoundReading read_sound(std::span<const std::uint8_t> bytes, std::size_t limit);

struct TableReading {
  bool ok = false;
  std::string fault;   // what is wrong with the file, when !ok
  Frames frames;       // whole frames
  TableOrigin origin;  // what the file says of them
  std::string recipe;  // the recipe the file carries (table_recipe.h), or none
};

// Reads a wavetable of `kind` (kWt, kWav, kFlac, kAiff or kOgg) held in
// `bytes`, as the page reads one too: a `.wt` file by read_wt; a WAV by
// decode_wav, and only samples in another encoding by libsndfile (where the
// page has the browser decode them); FLAC, AIFF and Ogg by libsndfile. At most
// kMaxSamples a channel. A sound's samples are framed by sound_frames with
// `frame_option` (0: what the file declares or its samples show; a `.wt`
// file always gives its own), a WAV's chunks read by read_wav_chunks. The
// faults are those of the page: "not a wavetable: " and why.
TableReading read_table(std::span<const std::uint8_t> bytes, FileKind kind, int frame_option);

// Reads a recording of `kind` (kWav, kFlac, kAiff or kOgg) held in `bytes`,
// as read_table reads its samples (a WAV by decode_wav, other encodings and
// formats by libsndfile), of at most `limit` samples a channel, with its
// sample rate (a file without one is !ok).
SoundReading read_recording(std::span<const std::uint8_t> bytes, FileKind kind, std::size_t limit);

// The largest drawing decode_png takes (8192 x 8192 pixels, 256 MiB decoded).
inline constexpr std::uint64_t kMaxDrawingPixels = std::uint64_t{1} << 26;

// Decodes a PNG held in `bytes` of at most kMaxDrawingPixels; on failure
// returns false with libpng's reason.
bool decode_png(std::span<const std::uint8_t> bytes, RgbaImage& image, std::string& error);

// Whether this build decodes sound files other than WAVs of integer or float
// samples (it has libsndfile).
bool have_sound_support();

}  // namespace kolvane::view
