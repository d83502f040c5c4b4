// Band-limited copies of one cycle, for playing it at any pitch without
// aliases: the voice engines (kolview listen's and the page's) read these,
// not the 128-sample period, whenever the sound is band-limited.
//
// A cycle's copies are kCopyLevels cycles made from its harmonics 1..63
// (band_limit.h's analysis; the constant term is left out). Copy k holds
// harmonics 1..copy_harmonics(k) = 2^(6-k) - 1 (63, 31, 15, 7, 3, 1), so it
// plays without aliases up to copy_top(k) = R / (2 copy_harmonics(k)) at a
// sample rate R: its highest harmonic stays below R / 2. Each copy's top is
// about an octave above the one before (at 44.1 kHz: 350, 711, 1470, 3150,
// 7350 and 22050 Hz).
//
// Copy k has copy_samples(k) = 64 (copy_harmonics(k) + 1) samples, 64 or
// more for each harmonic it holds, so that reading it by linear
// interpolation between samples puts the images of a harmonic h at most
// (h / copy_samples)^2, below -72 dB, under the harmonic itself (and leaves
// it within 0.03 dB of its level). The copies of a cycle lie one after the
// other, copy k from copy_offset(k), kCopySamples (8064) in all.
//
// A note of frequency f plays the first copy whose top is at or above f.
// Over the last kCopyFade octave below that top it fades linearly (in
// octaves) into the next copy, which has it to itself at the top and above:
// so a pitch that glides across a top changes copies without a jump, and
// neither copy aliases where it sounds. The fade is narrow enough that a
// period played at its own pitch (R / 128, log2(64/63) octave below the
// first top) hears the first copy alone, all 63 harmonics.
#pragma once

#include <span>

#include "tables/band_limit.h"

namespace kolvane::view {

inline constexpr int kCopyLevels = 6;
inline constexpr int kCopySamplesPerHarmonic = 64;
inline constexpr double kCopyFade = 1.0 / 48;  // octaves: a quarter of a semitone

constexpr int copy_harmonics(int level) { return (64 >> level) - 1; }
constexpr int copy_samples(int level) {
  return kCopySamplesPerHarmonic * (copy_harmonics(level) + 1);
}
constexpr int copy_offset(int level) {
  int offset = 0;
  for (int k = 0; k < level; ++k) offset += copy_samples(k);
  return offset;
}
inline constexpr int kCopySamples = copy_offset(kCopyLevels);

// The highest frequency at which copy `level` plays without aliases at
// `sample_rate` (> 0): sample_rate / (2 copy_harmonics(level)).
double copy_top(int level, double sample_rate);

// The copies a note sounds: copy `level` with weight 1 - next and copy
// level + 1 with weight `next` (0 when level is the last).
struct CopyChoice {
  int level;
  double next;
};

// The copies for a note of `frequency` Hz (> 0) at `sample_rate`, as above.
CopyChoice choose_copy(double frequency, double sample_rate);

// The copies of the cycle whose harmonics are `harmonics`, as above.
void write_copies(const Harmonics& harmonics, std::span<float, kCopySamples> copies);

// The copies of one cycle of cycle.size() samples (at least 1).
void write_copies(std::span<const float> cycle, std::span<float, kCopySamples> copies);

// Copy `level` of `copies` at `phase` (in cycles, 0 <= phase < 1), by linear
// interpolation between its samples (the last one leading back to the first).
float read_copy(std::span<const float, kCopySamples> copies, int level, double phase);

}  // namespace kolvane::view
