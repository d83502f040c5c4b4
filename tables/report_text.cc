// Shares and gains as report lines print them.
#include "tables/report_text.h"

#include <cmath>
#include <cstdio>

namespace kolvane::view {

std::string percent_text(double share) {
  // Rounds down, so 0.9996 gives 99.9%; the 1e-6 keeps exact tenths from slipping below.
  const double tenths = std::floor(share * 1000 + 1e-6);
  char text[16];
  (void)std::snprintf(text, sizeof text, "%.1f%%", tenths / 10);
  return text;
}

std::string decibels_text(double gain) {
  // Rounding to tenths can give -0.0, which the next line turns positive.
  double db = std::round(200 * std::log10(gain)) / 10;
  if (db == 0) db = 0;
  char text[24];
  (void)std::snprintf(text, sizeof text, "%+.1f dB", db);
  return text;
}

}  // namespace kolvane::view
