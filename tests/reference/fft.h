// A complex radix-2 fast Fourier transform, decimation in time, in place on
// separate arrays of real and imaginary parts.
//
// Conventions, with x the input and X the output (k, m = 0 .. n-1):
//   forward = true:   X[k] = sum over m of x[m] * e^(-2 pi i m k / n)   (no scaling)
//   forward = false:  X[k] = (1/n) * sum over m of x[m] * e^(+2 pi i m k / n)
// The input is first put in bit-reversed order, then log2(n) butterfly
// stages run, then (inverse only) every element is divided by n.
//
// The twiddle factor for butterfly k (1..le) of the stage of half-width le is
// w = c + i s with c = cos((1 - k) pi / le) and s = +/- sin((1 - k) pi / le)
// for forward true/false, each from its own sine and cosine. The angle is
// formed in extended precision and stored as a double.
//
// Two working precisions: fft_radix2 takes the double cosine and sine of the
// angle and works its butterflies in double precision; fft_radix2_extended
// evaluates the cosine, the sine and every butterfly in extended precision
// (long double), rounding each result to double, as the procedure is first
// stated. For the converters' pictures both give the same bytes
// (bench/compare_arithmetic checks it).
//
// This is the transform as stated, step by step, for the tests and the
// arithmetic check; no program links it. The converters run its specialised
// form, synthesize_wave (core/synthesis_kernel.h).
#pragma once

namespace kolvane {

// Largest length fft_radix2 accepts.
inline constexpr int kFftMaxSize = 128;

// Transforms re[0..n-1], im[0..n-1] in place. n must be a power of two from
// 1 to kFftMaxSize; it is not checked.
void fft_radix2(double* re, double* im, int n, bool forward);

// The same transform with the cosines, sines and butterflies evaluated in
// extended precision.
void fft_radix2_extended(double* re, double* im, int n, bool forward);

}  // namespace kolvane
