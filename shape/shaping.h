// The shaping tools: each operation of the language (line_reader.h) applied
// to a picture in its mode.
//
// An operation works on each wave as the instrument plays it: a period of
// 128 samples whose second half mirrors the first, a sum of the sines of
// harmonics 1 to 63, with values from -1 to 1 at full scale. The picture
// holds the wave in its mode:
//
// - mode t (direct): the 64 samples; sample value v is the byte
//   127.5 + 127.5 v rounded to nearest, held within 0..255 (the pixel
//   255 minus it). The bytes 127 and 128, within half a step of the zero
//   line, read as 0: silence stays silence through every operation. Its
//   harmonics are the sine series through samples 1..63 (sample 0, which no
//   harmonic reaches, is 0 after a spectral operation).
// - mode w (synthesis): the magnitudes of harmonics 1..64; amplitude a is the
//   pixel 255 - 255 a rounded, a sine of full scale being 1. Its samples are
//   the sine series' first 64. Harmonic 64, which adds nothing to a wave, is
//   left as it is by every effect; a generator clears it.
//
// Generators replace each wave of the range with the shape's harmonics 1..63:
// sine; triangle (8/pi^2 (-1)^((h-1)/2) / h^2 for odd h); square (4/(pi h),
// odd h); saw (1/h); pulse WIDTH (4/(pi h) |sin(pi h WIDTH)|, the pulse's
// magnitudes); harmonics A1 A2 ...; noise SEED (amplitudes from -1 to 1,
// drawn for each wave and harmonic from the seed alone). In mode t each wave
// is scaled to full scale (its largest sample magnitude 1), in mode w the
// range's largest amplitude to 1. formula EXPR is sampled over the whole
// period (sample m at x = m/128) and taken as it is, by the rule of imports
// (core/sine_phase.h).
//
// Effects change each wave of the range, their amounts ramping across it:
// - on the wave's level: gain DB; normalize (each wave to full scale: mode t
//   its largest sample magnitude, mode w its largest amplitude, at 1);
//   normalize together (one factor for the range, from its loudest wave);
// - on its harmonics h = 1..63: lowpass H (h > H removed), highpass H (h < H
//   removed), tilt DB (times DB decibels per octave above harmonic 1),
//   shift N (h moved to h + N, dropped outside 1..63), odd, even (only those
//   kept), comb K (multiples of K removed), smooth AMOUNT (times
//   exp(-AMOUNT (h/64)^2));
// - on its 64 samples v (the mirror follows): fold AMOUNT (AMOUNT v folded
//   back at +-1), clip DRIVE (tanh(DRIVE v) / tanh(DRIVE)), quantize BITS (the
//   nearest of 2^BITS levels evenly from -1 to 1; a silent wave stays so),
//   downsample FACTOR (sample i takes the value of sample FACTOR
//   floor(i / FACTOR)), slew RATE (each
//   sample at most RATE from the one before it, from sample 0 on), invert
//   (mode t: -v; mode w, which holds magnitudes only: nothing).
// In mode w a result of the samples is drawn with the magnitudes of its
// harmonics; in mode t a result of the harmonics is drawn as its samples. A
// value beyond full scale (a sample past the byte range, an amplitude past
// 1) is held there: the operation is said to have clipped that wave.
//
// The table: morph crossfade and morph spectral make each inner wave of the
// range from its first and last, at the position t between them: (1 - t)
// and t of their samples, or of the magnitudes of their harmonics (with the
// sign of the samples' blend; in mode w the two are the same); copy W puts
// wave W into every wave of the range.
//
// Keyframes: keys K1 K2 ... marks the keys (no K: none), in place of those
// before; a segment keeps the interpolation chosen for it while its two ends
// stay neighbouring keys. between A B KIND, A and B neighbouring keys, makes
// the inner waves of that segment and chooses KIND for it: none holds A (its
// pixels copied), crossfade and spectral are morph crossfade and morph
// spectral over A..B, smooth takes each harmonic's magnitude (and its sign, as
// spectral does) from the polynomial through the segment's ends and the keys
// next to them where there are (a cubic through four keys, less with fewer)
// at each wave's number, held at 0 and above; in mode w harmonic 64 too.
//
// set WAVE ROW LEVEL... gives rows ROW, ROW + 1, ... of wave WAVE the levels
// read 0..255: the pixels 255 - LEVEL of sample ROW (mode t) or harmonic ROW
// (mode w).
//
// mode t|w reads the picture in that mode from then on, as it is; convert
// t|w changes it into that mode keeping the sound (convert.h).
#pragma once

#include <array>
#include <string>

#include "core/wave_picture.h"
#include "shape/line_reader.h"

namespace kolvane::shape {

// The waves the next operations change, first..last (0 <= first <= last <= 60).
struct Range {
  int first = 0;
  int last = kWaveCount - 1;
};

// The keyframes: which waves are keys, and for each key the interpolation
// chosen (by a between line) for the segment from it to the next key.
struct Keyframes {
  std::array<bool, kWaveCount> key{};
  std::array<bool, kWaveCount> chosen{};
  std::array<Interpolation, kWaveCount> after{};
};

// What carries from one line to the next: the mode the picture is in, the
// range, the keyframes, and the lines the operations report (a convert to
// mode w: the energy kept), each ending in LF.
// What an operation held at full scale, since a value beyond it cannot be
// written: how many waves had one, and the largest such value's magnitude
// (full scale is 1).
struct Clipped {
  int waves = 0;
  double peak = 0;
};

struct ShapeState {
  ShapeMode mode = ShapeMode::kDirect;
  Range range;
  Keyframes keys;
  std::string report;
  Clipped clipped;  // the last operation's
};

// Applies `op` to `picture` in state.mode over state.range, leaving in
// state.clipped what it held at full scale; a range, keys, mode or convert
// line changes the state too. Fails, with the picture partly
// changed, for a formula that has no finite value at some sample, a between
// whose ends are not neighbouring keys, or a set row the mode has not:
// `fault` says where.
bool apply_operation(const Operation& op, ShapeState& state, WavePicture& picture,
                     ReadFault& fault);

// What `op` does to `keys` alone, as apply_operation does it: a keys line
// marks its keys, a between line chooses its segment's interpolation (and
// fails, `fault` saying why, when its ends are not neighbouring keys); any
// other line leaves them as they are.
bool apply_to_keyframes(const Operation& op, Keyframes& keys, ReadFault& fault);

// "clipped 3 waves, by up to 2.1 dB" (the largest magnitude held, in
// decibels above full scale), or "" when nothing was.
std::string clipped_words(const Clipped& clipped);

// The between lines that make again the segments on either side of key
// `wave` with the interpolations chosen for them, one a line, each ending
// in LF: what an edit of that keyframe asks for. Empty when `wave` is not a
// key or neither segment has one chosen.
std::string segment_lines(const Keyframes& keys, int wave);

// The lines that make again, after an edit by hand of the waves `edited`,
// the segments on either side of each key among them: the keys line as the
// keys are (`keys K1 K2 ...`) and segment_lines' between lines, each
// segment once, from the first wave on, each line ending in LF. Empty when
// none of those segments has an interpolation chosen.
std::string edit_lines(const Keyframes& keys, const std::array<bool, kWaveCount>& edited);

}  // namespace kolvane::shape
