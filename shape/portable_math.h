// The elementary functions the shaping tools compute with besides the sine
// and cosine (core/portable_trig.h), made by this file's own arithmetic from
// additions, multiplications, divisions and exact scalings only: the C
// library's exp and log differ in their last bits between libraries, and
// kolview and the page (kolvane.js) must shape a table into the same bytes.
//
// Each function is within a few ulps of the true value over the arguments
// the language meets (any finite exponent).
#pragma once

#include <array>

#include "core/wave_format.h"

namespace kolvane::shape {

double portable_exp(double x);
// The natural logarithm: NaN below 0, -infinity at 0.
double portable_log(double x);
// a^b: repeated multiplication for a whole b up to 64 in magnitude, else
// exp(b log a); NaN for a negative a and a b that is not whole.
double portable_pow(double a, double b);
double portable_tanh(double x);

// sin(2 pi k / 128) for k = 0..127 by portable_sin, exact in its symmetries (sin_table()[32] is 1).
const std::array<double, kPeriodSamples>& sin_table();

}  // namespace kolvane::shape
