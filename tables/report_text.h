// The figures the imports' report lines print, written one way for all of them.
#pragma once

#include <string>

namespace kolvane::view {

// A share 0..1 as "99.2%", in tenths, never rounded up to 100% unless it is 1.
std::string percent_text(double share);

// A gain factor as "+42.1 dB", "-3.5 dB", "+0.0 dB" (never "-0.0").
std::string decibels_text(double gain);

}  // namespace kolvane::view
