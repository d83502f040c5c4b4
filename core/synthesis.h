// Harmonic synthesis: in synthesis mode each picture column is the spectrum
// of harmonics 1..64, all in sine phase, and becomes the first half-period
// (64 samples of 128) of the wave they add up to, by one inverse transform
// per column. All waves are then scaled together by one factor taken from the
// most negative value of the whole picture, so that it maps to 255 and zero
// to 127.5, and rounded to the sample bytes.
//
// In closed form, with A_h the amplitudes and u_i = sum of A_h sin(2 pi h i / 128),
// the synthesized value is -u_i / 128 and the byte sent is
// 127.5 + 127.5 u_i / U rounded, U being the largest u of the picture.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/wave_format.h"
#include "core/wave_picture.h"
#include "core/wave_samples.h"

namespace kolvane {

// The synthesized samples in single precision, indexed [sample i][wave j],
// replaced in place by their scaled values, and the picture's minimum.
struct WaveSet {
  std::array<std::array<float, kWaveCount>, kSamplesPerWave> value;
  float minimum = 1e30F;
};

// Fills `waves` from the picture's harmonic readings with one inverse
// transform per column and records the smallest value in waves.minimum.
void synthesize_waves(const WavePicture& picture, WaveSet& waves);

// Replaces every value v by v / minimum * 127.5 + 127.5, evaluated in
// double precision (the same bytes as extended, see bench/compare_arithmetic)
// and stored as a single, then rounds each into `samples` (round_sample). A
// zero minimum (a silent picture) maps every value to 127.5, which zero maps
// to in any picture.
void scale_waves(WaveSet& waves, WaveSamples& samples);

// What the scaling cut. The picture's most negative value scales to 255, so
// a value that goes further above zero than that one goes below it scales
// below 0 and is held there; the dump cannot tell such a 0 from one reached
// exactly. A value is cut when holding it changed its byte: below -0.5 or
// from 255.5 up (round_sample's limit), or not a number. Plain 32-bit
// fields, so that the page reads them as they are.
struct Clipping {
  std::array<std::int32_t, kWaveCount> cut{};  // per wave, how many of its samples were cut
  std::int32_t total = 0;                      // over all waves
  std::int32_t waves = 0;                      // how many waves have a sample cut
  std::int32_t first = -1;                     // the first such wave, or -1
  float beyond = 0;  // the farthest a cut value lay outside 0..255, in byte steps
};

// The cuts of `scaled`, as scale_waves leaves it.
Clipping clipping_of(const WaveSet& scaled);

// A scaled value as a sample byte: rounded to the nearest integer, ties to
// even, and clamped to 0..255 (below the range, or not a number, gives 0).
inline std::uint8_t round_sample(float v) {
  // The value was stored as a single first, so a wide result within half a
  // single step of k + 0.5 is now the exact tie and goes to the even side.
  // Clamping before rounding gives the same byte as rounding then clamping:
  // both ends of the range are whole numbers. The comparisons send a value
  // that is not a number to 0.
  v = std::max(0.0F, std::min(v, 255.0F));
  // Adding and removing 1.5 * 2^23 leaves no fraction bits: the sum is
  // rounded to an integer, to nearest with ties to even, like nearbyint.
  constexpr float kRounder = 0x1.8p23F;
  return static_cast<std::uint8_t>((v + kRounder) - kRounder);
}

}  // namespace kolvane
