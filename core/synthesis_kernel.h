// The synthesis of one wave: the inverse 128-point transform of a column's
// sine-phase spectrum, specialised to that input. Numbering the points as
// fft_radix2 does after its bit-reversal exchanges, it performs the same
// rounding operations in the same order and in double precision, except
// these, which it leaves out:
//
// - The exchanges themselves: the amplitudes are read straight into their
//   bit-reversed places.
// - The first stage. Its factor is 1 (cos 0 = 1, -sin 0 = -0), every real
//   part is zero, and the second point of each butterfly, x[m + 64], is zero
//   for m = 1..63, so its results are the first point twice: 0 + i A_m.
// - In the second stage, every product with a real part (still all zero)
//   and every sum with one.
// - Every imaginary result of a stage's first block (points 0 .. 2 le - 1 of
//   the stage of half-width le). Those points are the tops of the next
//   stage's first block, so their imaginary parts feed only its imaginary
//   parts, and so on up to the last stage, whose imaginary results nobody
//   reads. This takes in points 0 and 1 of the first stage, which hold x[0]
//   and x[64] (harmonic 64): they cannot change a value returned, so the top
//   row of the picture is not read at all.
// - In the last stage, the results at points 64..127 and their division by
//   128.
//
// A product with 0 is +0 or -0, a sum with +0 or -0 leaves any non-zero value
// as it is, and a product with 1 is exact, so every value returned is the one
// fft_radix2 leaves in re[0..63], bit for bit. At most the sign of a zero can
// differ, and a zero of either sign is sent as the same byte (it scales to
// 127.5).
#pragma once

#include <span>

#include "core/wave_format.h"
#include "core/wave_picture.h"

namespace kolvane {

// Sets wave[i] (i = 0..63) to re[i] as fft_radix2(re, im, kPeriodSamples, false)
// leaves it for re = 0 and im[h] = harmonic_amplitude(picture, j, h) for
// h = 1..64, 0 elsewhere: the synthesized wave j before narrowing.
void synthesize_wave(const WavePicture& picture, int j, std::span<double, kSamplesPerWave> wave);

}  // namespace kolvane
