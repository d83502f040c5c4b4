// The RIFF WAVE wavetable, as bytes and sample arrays, with no file or library
// behind it:
//
// - the chunks of a RIFF WAVE file that say how to read it (its sample rate,
//   channels and encoding, its `clm ` chunk), the first channel of its
//   integer or float samples, and the bytes of a mono WAV;
// - the `clm ` chunk of a WAV wavetable, whose text starts "<!>" and the frame
//   size in decimal;
// - the other chunks that declare a frame size (`srge`, `smpl`, `cue `) and
//   the chunk of a table's recipe (table_recipe.h); how the samples divide
//   into frames is frame_layout.h, the `.wt` file wt_file.h.
//
// Samples are floats with full scale at +-1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kolvane::view {

// The largest frame size a WAV may declare or a caller ask for.
inline constexpr int kLargestFrameSize = 1 << 24;

// The frame size a `clm ` chunk's text declares, or -1 when it declares none
// (no "<!>", no digits after it, or a number below 2 or above 2^24).
int clm_frame_size(std::span<const std::uint8_t> text);

// The text of a `clm ` chunk declaring `frame_size`, no flags set.
std::string clm_text(int frame_size);

// What the chunks of a RIFF WAVE file say.
struct WavChunks {
  bool ok = false;
  std::string fault;  // why the file is not one, when !ok
  int format = 0;     // the fmt chunk's format tag: 1 integer PCM, 3 float, ...
  int channels = 0;
  int sample_rate = 0;
  int bits = 0;        // the fmt chunk's bits per sample
  int sub_format = 0;  // an extensible fmt chunk's (tag 0xFFFE) sub-format tag; 0 none or unknown
  int declared = 0;    // the `clm ` chunk's frame size; 0 no chunk, -1 one that declares none
  // Frame sizes other chunks declare, 0 where there is none or it declares
  // none: a `srge` chunk's (its second u32, after a version), an `smpl`
  // chunk's first loop's end plus one when the loop starts at sample 0, and
  // the spacing of a `cue ` chunk's points when there are two or more, in
  // order from 0 and evenly spaced. Only sizes from 2 to kLargestFrameSize count.
  int srge = 0;
  int smpl = 0;
  int cue = 0;
  // Where the first recipe chunk's (table_recipe.h) text is in the file, and
  // its size (at most kMaxRecipeChunkBytes); 0 and 0 when there is none.
  std::size_t recipe_at = 0;
  std::size_t recipe_size = 0;
  std::size_t data_at = 0;    // where the data chunk's bytes start in the file
  std::size_t data_size = 0;  // how many of them the file holds
};

// Walks the chunks of a RIFF WAVE file held in `file` (each an id, a
// little-endian u32 size and that many bytes, then a pad byte after an odd
// size), those after the data chunk too. Not "RIFF" and "WAVE" at the start, a
// chunk whose size runs past the end of the file (except the data chunk,
// which may be cut short, as a file still being written is, and ends the
// walk), no fmt chunk of at least 16 bytes before the data, no channels, a
// sample rate of 0 or no data chunk give !ok and the reason. Only the first
// chunk of each id counts. An extensible fmt chunk (at least 40
// bytes, an extension of at least 22) has a sub-format when its GUID is the
// standard one for a format tag.
WavChunks read_wav_chunks(std::span<const std::uint8_t> file);

struct WavSamples {
  bool ok = false;
  bool other_encoding = false;  // when !ok: the chunks are whole, the encoding not one decoded here
  std::string fault;            // why there are no samples, when !ok
  WavChunks chunks;             // what the file's chunks say
  std::vector<float> samples;   // the first channel
};

// The first channel of the RIFF WAVE file held in `file`, as libsndfile
// reads it as floats: integer PCM (format tag 1, or tag 0xFFFE with the PCM
// sub-format) of 8 bits as unsigned (b - 128) / 128, of 16, 24 or 32 bits as
// signed s / 2^(bits - 1) rounded to float; IEEE float (tag 3, or 0xFFFE
// with the float sub-format) of 32 or 64 bits, rounded to float. A frame is
// the channels' samples, as many bytes as they need whatever the fmt chunk's
// block align says; only the whole frames of the data the file holds are
// read. A file that read_wav_chunks refuses gives its fault; any other
// encoding gives other_encoding and what it is; more than `limit` samples
// give !ok and how many.
WavSamples decode_wav(std::span<const std::uint8_t> file, std::size_t limit);

enum class WavEncoding { kPcm16, kFloat32 };

// The bytes of a mono WAV of `samples` (fewer than 2^29) at `sample_rate`:
// kPcm16 rounds s * 32767 to the nearest integer and clamps it to int16,
// kFloat32 keeps the values as they are, past +-1 too (an 18-byte fmt chunk
// for IEEE float and a fact chunk, as readers expect of a float WAV). A
// `frame_size` above 0 adds a `clm ` chunk that declares it (clm_text),
// before the data, as wavetable WAVs carry; a `recipe` (at most
// kMaxRecipeChunkBytes) a recipe chunk after the data (table_recipe.h).
std::vector<std::uint8_t> wav_bytes(std::span<const float> samples, WavEncoding encoding,
                                    int sample_rate, int frame_size, std::string_view recipe = {});

}  // namespace kolvane::view
