// Pictures for the converters made from what users already have: a
// wavetable of any number of frames of any size, or a drawing of any size.
//
// A table of K frames becomes 61 waves: wave j sits at frame position
// j (K - 1) / 60, blended linearly between the two nearest frames (K = 1 gives
// 61 copies, K = 61 the frames as they are). Each wave's cycle is resampled
// without aliasing to the instrument's period of 128 samples (band_limit.h),
// whose samples 0..63 are the wave. The instrument plays the second half as
// the mirror of the first through sample 64 (x[64] = 0, x[64 + k] = -x[64 - k]),
// so only part of a source's energy is played as the source has it; the rest
// is reported as lost:
//
// - mode t (direct): the picture holds the samples. Kept is sample 0 and the
//   part of the period that is odd about sample 64, (x[k] - x[128 - k]) / 2 and
//   its mirror, for k = 1..63: the projection on the periods the instrument
//   can play.
// - mode w (synthesis): the picture holds the amplitudes of the sine series
//   of harmonics 1..64, so what is kept is the odd part alone (sample 0 of a
//   sine series is always 0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/wave_picture.h"
#include "view/tables/frames.h"

namespace kolvane::view {

enum class ImportMode { kDirect, kSynthesis };
// How mode t maps samples to bytes: kPeak scales the table so that its
// largest magnitude becomes 1; kKeep takes the samples as they are. Either
// way a sample s becomes 128 + 128 s rounded to the nearest byte, clamped to
// 0..255.
enum class ImportLevel { kPeak, kKeep };

struct TableImport {
  bool ok = false;
  std::string fault;         // when !ok: the frames hold a sample that is not a finite number
  WavePicture picture;       // the picture kolvane reads in the chosen mode
  double energy_kept = 1.0;  // 0..1 of the 61 periods' energy (1 for a silent table)
  int signs_dropped = 0;     // mode w: drawn harmonics whose amplitude was negative
  bool silent = false;       // nothing to scale: the silent picture
};

// The picture of the table `frames` (at least one frame) in `mode`.
//
// Mode t: pixel (row 63 - i, column j) = 255 - the byte of sample i of wave j,
// the picture that `kolvane t` converts to exactly those bytes; a silent
// table gives bytes of 128.
// Mode w: pixel (row 64 - h, column j) = 255 - A, A = the magnitude of the
// sine amplitude of harmonic h of wave j, scaled by one factor for the table
// so that the largest becomes 255, and rounded. A negative amplitude keeps
// its magnitude and is counted in signs_dropped; a silent table is white.
TableImport import_table(const Frames& frames, ImportMode mode, ImportLevel level);

// The one line `kolview import` prints for `result`, the import in `mode` of
// the table `frames` read from the file `name`, where `partial` samples after
// the last whole frame were ignored: the frames read and their size, the
// share of energy kept (in tenths of a percent, never rounded up to 100%), in
// mode w the harmonics whose sign was dropped, and whether the table was
// silent. No newline at the end.
std::string import_report(std::string_view name, const Frames& frames, std::size_t partial,
                          ImportMode mode, const TableImport& result);

// A decoded image: 8-bit sRGB values with straight alpha, 4 bytes a pixel, row after row.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// The raw picture of a drawing of any size (at least 1 x 1): each pixel made
// grey (Rec. 709 luma of the sRGB values), laid over white by its alpha, and
// the whole resized to 61 x 64 (an area average where it shrinks, linear
// interpolation where it grows). A grey 61 x 64 drawing gives its own bytes.
WavePicture picture_of_image(const RgbaImage& image);

}  // namespace kolvane::view
