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

#include <array>
#include <cstdint>

#include "core/wave_format.h"
#include "core/wave_picture.h"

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
// extended precision and stored as a single. A zero minimum (a silent
// picture) maps every value to 127.5, which zero maps to in any picture.
void scale_waves(WaveSet& waves);

// The byte sent for sample i (0..63) of wave j (0..60) of scaled waves: the
// value rounded to the nearest integer, ties to even, clamped to 0..255.
std::uint8_t synthesized_byte(const WaveSet& waves, int j, int i);

}  // namespace kolvane
