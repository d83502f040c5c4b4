// The elementary functions the shaping tools compute with, made by this
// file's own arithmetic from additions, multiplications, divisions, square
// roots and exact scalings only: the C library's sin, exp and log differ in
// their last bits between libraries, and kolview and the page (kolvane.js)
// must shape a table into the same bytes.
//
// Each function is within a few ulps of the true value over the arguments
// the language meets (angles up to about 1e6 turns, any finite exponent).
#pragma once

#include <array>

#include "core/wave_format.h"

namespace kolvane::shape {

// sin, cos and tan of x; NaN where |x| > 1e15, which holds no angle any more.
double portable_sin(double x);
double portable_cos(double x);
double portable_tan(double x);
double portable_exp(double x);
// The natural logarithm: NaN below 0, -infinity at 0.
double portable_log(double x);
// a^b: repeated multiplication for a whole b up to 64 in magnitude, else
// exp(b log a); NaN for a negative a and a b that is not whole.
double portable_pow(double a, double b);
double portable_tanh(double x);

// sin(2 pi k / 128) for k = 0..127, exact in its symmetries (sin_table()[32] is 1).
const std::array<double, kPeriodSamples>& sin_table();

}  // namespace kolvane::shape
