// Pictures for the converters made from what users already have: a
// wavetable of any number of frames of any size, or a drawing of any size.
//
// A table of K frames becomes 61 waves: wave j sits at frame position
// j (K - 1) / 60, blended linearly between the two nearest frames (K = 1 gives
// 61 copies, K = 61 the frames as they are). Each wave's cycle is taken apart
// into its harmonics 0..64 (band_limit.h). The instrument plays a wave as the
// first half of a 128-sample period whose second half mirrors the first
// through sample 64 (x[64] = 0, x[64 + k] = -x[64 - k]): a sine series of
// harmonics 1..63 and, in mode t, sample 0 on its own. Such a period can have
// any magnitude spectrum but not any phases, so by default (ImportPhase::kSine)
// each harmonic k = 1..63 of a wave keeps its magnitude m = sqrt(c^2 + s^2)
// and is played in sine phase, with the sign of its sine part s (positive
// where s is 0), the rule of imports (core/sine_phase.h); in mode t a
// harmonic held more in cosine than in sine phase (|s| below the cosine part
// left after the shared one below, and that part more than the rounding
// below, 1/4096 of the largest harmonic) moves a quarter of a cycle
// whichever its sign, so its sign is the one that keeps the wave's peak
// lowest (single flips that lower it, a few passes over the harmonics), and
// a spike or impulse, scaled to full scale, loses less to the 8-bit samples:
//
// - mode w (synthesis): the picture holds the amplitudes of the sine series,
//   m itself, which cannot be negative.
// - mode t (direct): the picture holds the samples of the sine series of
//   amplitudes +-m. A source that is itself an instrument's period (as
//   `kolview export` writes them) has a cosine part that every harmonic
//   shares, the one its sample 0 makes, a = x[0] / 64: that shared part, the
//   mean of the cosine parts of harmonics 1..63 but never more than the
//   smallest magnitude, stays sample 0 (64 a), and each harmonic's sine part
//   becomes +-sqrt(m^2 - a^2), so the magnitudes are kept either way and such
//   a table imports as it is. For almost every other table some harmonic is
//   missing, the smallest magnitude is 0, and so is sample 0.
//
// ImportPhase::kHalf (mode t only) reads the source's first half-period as it
// is instead: samples 0..63 of its period at 128 samples, which keeps the
// waveform's shape where the source is a sine series and drops each
// harmonic's cosine part (but for what sample 0 holds of them).
//
// Harmonic 0 (the offset) and 64 play only in mode t, as parts of sample 0.
// A sine part under 1/4096 of the table's largest harmonic counts as 0 when
// the cosine part left beside it (after the shared one) is larger, so a
// table in cosine phase, whose sine parts are rounding, has no sign of its
// own to keep, while a small harmonic in sine phase keeps its sign (as the
// high harmonics of an exported flat wave need to); a harmonic under 2^-23
// of the table's largest sample, the rounding of float samples, is silence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/wave_picture.h"
#include "tables/frames.h"

namespace kolvane::view {

enum class ImportMode { kDirect, kSynthesis };
// How mode t maps samples to bytes: kPeak scales the table to full scale,
// where its largest positive sample becomes 127/128 (byte 255, the largest a
// byte plays) or its most negative one -1 (byte 0), whichever comes first, so
// a table of bytes that reaches 255 or 0 keeps its level; kKeep takes the
// samples as they are. Either way a sample s becomes the level 128 + 128 s,
// clamped to 0..255, and then a byte beside it: with ImportPhase::kHalf the
// nearest; with kSine the nearest or the other one beside it, wave by wave
// as brings the magnitudes of the played harmonics 1..63 closest to those of
// the levels (a wave whose levels are whole bytes, as an exported table's
// are, keeps them). Rounding costs a wave the more the lower its harmonics
// stand against its peak (an impulse, a trigger); so moved, it goes more
// into the harmonics' phases.
enum class ImportLevel { kPeak, kKeep };
// How a wave's harmonics are played (see above): kSine keeps each one's
// magnitude, kHalf (mode t only) the source's first half-period as it is.
enum class ImportPhase { kSine, kHalf };

// Below this share of the source's energy kept, the page shows the report
// as a warning: the table will not sound like its source.
inline constexpr double kEnoughEnergy = 0.9;

struct TableImport {
  bool ok = false;
  std::string fault;    // when !ok: the frames hold a sample that is not a finite number
  WavePicture picture;  // the picture kolvane reads in the chosen mode
  // 0..1: the share of the 61 waves' energy that the instrument plays at the
  // source's level, harmonic by harmonic: for each of harmonics 1..64 the
  // energy of the smaller of its magnitude in the source's wave and in the
  // period played, over the source's energy, every harmonic's (but the
  // offset's, which is not heard), so harmonics above 64 count as lost (1
  // for a silent table).
  double energy_kept = 1.0;
  // The harmonics 1..63 of the frames the waves are made of that the
  // instrument plays in another phase than the source's: those whose played
  // phase moves them (or whose loss takes them) more than half a grey level,
  // 1/510 of the table's largest magnitude, from where they are. A harmonic
  // that may be its frame's rounding alone has no phase to change and is not
  // counted: one no larger than a step of 8-bit samples, 1/128, in a frame
  // of the instrument's 8-bit samples (a dump's periods, or the frames
  // `kolview export` makes of them), the most that rounding can give any one
  // harmonic; in mode w one no larger than half a grey level, played as none.
  int phase_changes = 0;
  bool scaled = false;  // a gain was applied: mode t at kPeak, and mode w
  // The level the instrument plays the table at against the source, as a
  // factor: mode t the smaller of 127/128 / the largest positive sample and
  // 1 / the magnitude of the most negative one; mode w that of the samples `kolvane
  // w` sends of the picture (its sine series scaled so that the largest value
  // of the picture is full scale, and rounded to bytes centred half a step
  // below the zero the instrument plays them around) to the source's sine
  // series: their harmonics' magnitudes against the source's, by least
  // squares over the table.
  double gain = 1.0;
  bool silent = false;  // nothing to scale: the silent picture
};

// Where wave j of a table of `count` frames (at least 1) sits: frame `frame`,
// blended with frame + 1 by `weight` (0 <= weight < 1; 0 when j (count - 1)
// is a multiple of 60).
struct WavePosition {
  std::size_t frame = 0;
  double weight = 0;
};
WavePosition wave_position(int j, std::size_t count);

// (1 - weight) a + weight b, sample by sample, into `out` (all three of one
// size; out may be a; b is not read when weight is 0): the cycle whose
// harmonics are the blend of theirs.
void blend_cycles(std::span<const float> a, std::span<const float> b, double weight,
                  std::span<float> out);

// The source's cycle of wave j, at the frames' own size (out.size() ==
// frames.frame_size): its frames at wave_position blended by blend_cycles, as
// the import blends their harmonics.
void source_cycle(const Frames& frames, int j, std::span<float> out);

// The picture of the table `frames` (at least one frame) in `mode`, played as
// `phase` says (kHalf is for mode t; mode w takes it as kSine).
//
// Mode t: pixel (row 63 - i, column j) = 255 - the byte of sample i of wave j,
// the picture that `kolvane t` converts to exactly those bytes; a silent
// table gives bytes of 128.
// Mode w: pixel (row 64 - h, column j) = 255 - A, A = the magnitude of
// harmonic h of wave j, scaled by one factor for the table so that the
// largest becomes 255, and rounded; a silent table is white.
TableImport import_table(const Frames& frames, ImportMode mode, ImportLevel level,
                         ImportPhase phase);

// What a table's file says of it, beside its frames.
struct TableOrigin {
  FrameSource layout = FrameSource::kUnnamed;  // where the frame size came from
  std::size_t partial = 0;                     // samples after the last whole frame, ignored
  int channels = 1;                            // the file's channels (the first is read)
  std::size_t promised = 0;      // the frames a `.wt` header promises, when more than it holds
  bool one_shot = false;         // a `.wt` file's flags say a one-shot sample
  std::size_t recipe_lines = 0;  // the lines of the recipe it carries (table_recipe.h)
};

// The one line `kolview import` prints for `result`, the import of the table
// `frames` read from the file `name` as `origin` says: the frames read and
// their size, where the size came from, the channel when there are several,
// the samples or frames left out, the share of energy kept (in tenths of a
// percent, never rounded up to 100%), the harmonics that changed phase, the
// gain applied in dB, whether the table was silent, and the recipe kept. No
// newline at the end.
std::string import_report(std::string_view name, const Frames& frames, const TableOrigin& origin,
                          const TableImport& result);

// The part of that line that tells what the instrument plays of the source:
// `energy kept 99.2%, no harmonic changed phase`.
std::string import_figures(const TableImport& result);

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
